/*
 * Decodes a guide's stored bytes into text for a sink. feed() collects the first six bytes,
 * start() picks the form from them and sets up zlib or liblzma, and every later piece goes through
 * inflate, unxz or straight to give. give() is the only path to the sink. Once the sink refuses or
 * a stream turns out broken, an error is set and every later feed and finish fails at once.
 * finish() must follow the last feed so the decompressor can flush and a stream cut short is
 * reported.
 */
#include "repositories/epg/GuideDecoder.h"

#include <lzma.h>
#include <zlib.h>

#include <cstring>

namespace {
// Size of the single output buffer; the sink gets at most this much per call.
constexpr size_t OutSize = 256 * 1024;
// The longest mark formOf checks, so six bytes settle the form.
constexpr qsizetype HeadSize = 6;
} // namespace

struct GuideDecoder::Zlib {
    z_stream stream{};
    // Set only after inflateInit2 succeeded, so inflateEnd is only called on a started stream.
    bool open = false;
    ~Zlib()
    {
        if (open)
            inflateEnd(&stream);
    }
};

struct GuideDecoder::Lzma {
    lzma_stream stream = LZMA_STREAM_INIT;
    ~Lzma() { lzma_end(&stream); }
};

GuideDecoder::GuideDecoder(Sink sink) : m_sink(std::move(sink)), m_out(new char[OutSize])
{
}

GuideDecoder::~GuideDecoder() = default;

GuideDecoder::Form GuideDecoder::formOf(QByteArrayView head)
{
    if (head.size() >= 2 && quint8(head[0]) == 0x1F && quint8(head[1]) == 0x8B)
        return Form::gzip;
    if (head.startsWith(QByteArrayView("\xFD\x37\x7A\x58\x5A\x00", 6)))
        return Form::xz;
    return Form::plain;
}

bool GuideDecoder::start()
{
    m_form = formOf(m_head);
    if (m_form == Form::gzip) {
        m_zlib = std::make_unique<Zlib>();
        // 16 + window bits: a gzip wrapper, checked.
        if (inflateInit2(&m_zlib->stream, 16 + MAX_WBITS) != Z_OK) {
            m_error = QStringLiteral("cannot start gzip decoding");
            return false;
        }
        m_zlib->open = true;
    } else if (m_form == Form::xz) {
        m_lzma = std::make_unique<Lzma>();
        if (lzma_stream_decoder(&m_lzma->stream, UINT64_MAX, LZMA_CONCATENATED) != LZMA_OK) {
            m_error = QStringLiteral("cannot start xz decoding");
            return false;
        }
    }
    return true;
}

bool GuideDecoder::give(const char *data, size_t size)
{
    // Empty output is not passed on, so the sink never sees a zero-size piece.
    if (size == 0)
        return true;
    if (!m_sink(data, size)) {
        m_stopped = true;
        // An error already set by decoding is kept rather than overwritten.
        if (m_error.isEmpty())
            m_error = QStringLiteral("stopped");
        return false;
    }
    return true;
}

bool GuideDecoder::feed(const char *data, size_t size)
{
    if (m_stopped || !m_error.isEmpty())
        return false;
    if (m_form == Form::unknown) {
        // With 4 bytes in a first feed and 10 in the second, the first call only stores 4. The
        // second takes 2 more, starts the decoder, decodes the stored 6 and goes on with the
        // remaining 8.
        const qsizetype take = std::min<qsizetype>(HeadSize - m_head.size(), qsizetype(size));
        m_head.append(data, take);
        if (m_head.size() < HeadSize)
            return true;
        if (!start())
            return false;
        const QByteArray head = std::exchange(m_head, QByteArray());
        // The recursive call sees a known form and goes straight to the switch below.
        if (!feed(head.constData(), size_t(head.size())))
            return false;
        data += take;
        size -= size_t(take);
    }
    switch (m_form) {
    case Form::gzip:
        return inflate(data, size, false);
    case Form::xz:
        return unxz(data, size, false);
    default:
        return give(data, size);
    }
}

bool GuideDecoder::finish()
{
    if (m_stopped || !m_error.isEmpty())
        return false;
    if (m_form == Form::unknown) {
        // Shorter than any compressed header: plain text, or nothing.
        if (!start())
            return false;
        const QByteArray head = std::exchange(m_head, QByteArray());
        // formOf can still find gzip in two bytes, so a short gzip head is decoded and then
        // finished as usual.
        if (m_form != Form::plain)
            return feed(head.constData(), size_t(head.size())) && finish();
        return give(head.constData(), size_t(head.size()));
    }
    if (m_form == Form::gzip) {
        if (!inflate(nullptr, 0, true))
            return false;
        if (!m_memberDone) {
            m_error = QStringLiteral("the gzip data ends before its end");
            return false;
        }
        return true;
    }
    if (m_form == Form::xz)
        return unxz(nullptr, 0, true);
    return true;
}

bool GuideDecoder::inflate(const char *data, size_t size, bool last)
{
    z_stream &z = m_zlib->stream;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = uInt(size);
    // On the last call the loop keeps calling inflate with no input until the member ends or zlib
    // makes no progress, so output held inside zlib is flushed.
    while (z.avail_in > 0 || (last && !m_memberDone)) {
        if (m_memberDone) {
            // Another member may follow; padding of zero bytes after the last one is allowed.
            while (z.avail_in > 0 && *z.next_in == 0) {
                ++z.next_in;
                --z.avail_in;
            }
            if (z.avail_in == 0)
                break;
            // inflateReset starts the next member with the same gzip settings.
            inflateReset(&z);
            m_memberDone = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(m_out.get());
        z.avail_out = uInt(OutSize);
        const int status = ::inflate(&z, Z_NO_FLUSH);
        const size_t produced = OutSize - z.avail_out;
        if (status == Z_STREAM_END) {
            m_memberDone = true;
        } else if (status == Z_BUF_ERROR && produced == 0) {
            break; // needs more input (at the end: the stream is cut, told by finish)
        } else if (status != Z_OK) {
            m_error = QStringLiteral("broken gzip data");
            return false;
        }
        if (!give(m_out.get(), produced))
            return false;
    }
    return true;
}

bool GuideDecoder::unxz(const char *data, size_t size, bool last)
{
    lzma_stream &x = m_lzma->stream;
    x.next_in = reinterpret_cast<const uint8_t *>(data);
    x.avail_in = size;
    for (;;) {
        x.next_out = reinterpret_cast<uint8_t *>(m_out.get());
        x.avail_out = OutSize;
        // LZMA_FINISH on the last call lets the concatenated decoder check that the final stream
        // ended.
        const lzma_ret status = lzma_code(&x, last ? LZMA_FINISH : LZMA_RUN);
        const size_t produced = OutSize - x.avail_out;
        if (!give(m_out.get(), produced))
            return false;
        if (status == LZMA_STREAM_END)
            return true;
        // At the end, no progress means the input stopped inside a stream.
        if (status == LZMA_BUF_ERROR && last) {
            m_error = QStringLiteral("the xz data ends before its end");
            return false;
        }
        if (status != LZMA_OK && status != LZMA_BUF_ERROR) {
            m_error = QStringLiteral("broken xz data");
            return false;
        }
        // With no input left and room left in the buffer, the decoder has given all it can for
        // now. A full buffer means more may be waiting, so the loop runs again.
        if (!last && x.avail_in == 0 && x.avail_out != 0)
            return true;
    }
}
