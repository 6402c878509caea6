#pragma once

#include <QString>
#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

// One programme as read from the guide, times in Unix seconds (the guide's own, unshifted).
struct XmltvProgramme final {
    std::string channel;
    qint64 start = 0;
    qint64 stop = 0;
    std::string title;
    std::string subTitle;
    std::string description;
    std::string category; // every category, joined with ", "
    std::string episode;  // "S01E05" from xmltv_ns, else the guide's own text
    std::string icon;
    std::string catchupId;
};

// A streaming reader of XMLTV text: the document is fed in pieces of any size and never held
// whole. No external DTD or entity is ever read, and entity expansion is bounded, so a hostile
// document costs neither the network nor memory.
class XmltvReader final {
public:
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void channel(std::string_view id, const std::vector<std::string> &displayNames) = 0;
        // Whether to read the programme at all (its fields are skipped otherwise).
        virtual bool wantProgramme(std::string_view channel, qint64 start, qint64 stop) = 0;
        virtual void programme(XmltvProgramme &programme) = 0;
    };

    explicit XmltvReader(Handler &handler);
    ~XmltvReader();
    XmltvReader(const XmltvReader &) = delete;
    XmltvReader &operator=(const XmltvReader &) = delete;

    // False once the text is found broken; error() tells where.
    bool feed(const char *data, size_t size);
    bool finish();
    QString error() const { return m_error; }

    // Longest kept text of a field, in bytes; the rest is dropped.
    static constexpr size_t MaxTitle = 1024;
    static constexpr size_t MaxDescription = 16 * 1024;

    struct State;

private:
    bool parse(const char *data, size_t size, bool last);
    State *m_state;
    QString m_error;
};

// xmltv_ns ("season.episode.part", counted from 0, "/total" allowed) as "S01E05"; empty when it
// holds neither number.
std::string episodeFromXmltvNs(std::string_view text);
