#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

// Turns the bytes of a guide, as stored, into XML text piece by piece. The form is told by the
// first bytes, never by a name: gzip (1F 8B, also several members one after the other), xz
// (FD 37 7A 58 5A 00, also several streams) or plain text.
class GuideDecoder final {
public:
    enum class Form { unknown, plain, gzip, xz };
    // Receives each decoded piece; returns false to stop.
    using Sink = std::function<bool(const char *data, size_t size)>;

    explicit GuideDecoder(Sink sink);
    ~GuideDecoder();
    GuideDecoder(const GuideDecoder &) = delete;
    GuideDecoder &operator=(const GuideDecoder &) = delete;

    static Form formOf(QByteArrayView head);

    // False once the input is found broken or the sink asked to stop; error() tells which.
    bool feed(const char *data, size_t size);
    // The end of the input: false when a compressed stream stopped short.
    bool finish();
    QString error() const { return m_error; }
    Form form() const { return m_form; }

private:
    bool start();
    bool inflate(const char *data, size_t size, bool last);
    bool unxz(const char *data, size_t size, bool last);
    bool give(const char *data, size_t size);

    struct Zlib;
    struct Lzma;
    Sink m_sink;
    Form m_form = Form::unknown;
    QByteArray m_head; // the first bytes, until the form is known
    std::unique_ptr<Zlib> m_zlib;
    std::unique_ptr<Lzma> m_lzma;
    std::unique_ptr<char[]> m_out;
    bool m_memberDone = false; // gzip: between members
    bool m_stopped = false;
    QString m_error;
};
