// Any bytes through the guide decoder and the XMLTV reader, as stored guides are read: no crash,
// no unbounded memory, and every programme handed over has a channel, a stop after its start
// (or none) and fields within their limits.
#include "repositories/epg/GuideDecoder.h"
#include "repositories/epg/XmltvReader.h"

#include <cstdint>
#include <cstdlib>

namespace {

class Checker final : public XmltvReader::Handler {
public:
    void channel(std::string_view id, const std::vector<std::string> &) override
    {
        if (id.empty())
            std::abort();
    }
    bool wantProgramme(std::string_view, qint64, qint64) override { return true; }
    void programme(XmltvProgramme &p) override
    {
        if (p.channel.empty() || (p.stop != 0 && p.stop <= p.start) || p.title.size() > XmltvReader::MaxTitle ||
            p.description.size() > XmltvReader::MaxDescription)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Checker checker;
    XmltvReader reader(checker);
    size_t decoded = 0;
    GuideDecoder decoder([&](const char *piece, size_t length) {
        decoded += length;
        // A small input that inflates without end is stopped, as a real one would be by time.
        return decoded < (64u << 20) && reader.feed(piece, length);
    });
    // Fed in two pieces, so state carried across pieces is exercised too.
    const size_t half = size / 2;
    if (decoder.feed(reinterpret_cast<const char *>(data), half) &&
        decoder.feed(reinterpret_cast<const char *>(data) + half, size - half) && decoder.finish())
        reader.finish();
    return 0;
}
