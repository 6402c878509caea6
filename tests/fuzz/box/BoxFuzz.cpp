// libFuzzer target for the box log decoder: any bytes must decode without a fault, and what
// decodes must be exactly what the encoder would have written.
#include "store/BoxCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    qsizetype expectedOffset = 0;
    const qsizetype stop = BoxCodec::decode(input, [&](const BoxFrame &frame) {
        if (frame.offset < expectedOffset || frame.offset + frame.length > input.size())
            std::abort();
        expectedOffset = frame.offset + frame.length;
        if (frame.textKey && frame.textValue && !frame.deletion) {
            QByteArray again;
            if (!BoxCodec::appendFrame(again, frame.key, frame.value) ||
                again != input.sliced(frame.offset, frame.length))
                std::abort();
        }
    });
    if (stop < 0 || stop > input.size())
        std::abort();
    // The good prefix decodes cleanly on its own: recovery by truncation is stable.
    if (BoxCodec::decode(input.first(stop), [](const BoxFrame &) {}) != stop)
        std::abort();
    return 0;
}
