/*
 * Encodes and decodes the frames of a box log. appendFrame lays out a text-key frame and seals it
 * with a CRC-32 over every byte before the checksum. frameHead builds only the bytes in front of
 * the value. decode walks a buffer frame by frame and hands each understood frame to a callback as
 * views into that buffer. All integers pass through readU32 and writeU32 as little-endian, and
 * every checksum starts from crcStart and continues through crc.
 */
#include "store/BoxCodec.h"

#include <zlib.h>

#include <limits>

// Assembles the value the same way on any host byte order: bytes 01 00 00 00 read as 1. The caller
// must supply four readable bytes.
quint32 BoxCodec::readU32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | (quint32(u[1]) << 8) | (quint32(u[2]) << 16) | (quint32(u[3]) << 24);
}

void BoxCodec::writeU32(char *p, quint32 v)
{
    p[0] = char(v & 0xff);
    p[1] = char((v >> 8) & 0xff);
    p[2] = char((v >> 16) & 0xff);
    p[3] = char((v >> 24) & 0xff);
}

quint32 BoxCodec::crcStart()
{
    return quint32(crc32(0L, Z_NULL, 0));
}

quint32 BoxCodec::crc(quint32 crc, QByteArrayView bytes)
{
    // zlib takes a 32-bit length; feed large values in slices.
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    uLong c = crc;
    while (left > 0) {
        // zlib's length parameter is 32 bits wide, so at most 1 GiB goes into each call; a 3 GiB
        // view takes three calls, each continuing from the previous result.
        const uInt chunk = uInt(std::min<qsizetype>(left, qsizetype(1) << 30));
        c = crc32(c, reinterpret_cast<const Bytef *>(p), chunk);
        p += chunk;
        left -= chunk;
    }
    return quint32(c);
}

QByteArray BoxCodec::frameHead(QByteArrayView key, qsizetype valueBytes)
{
    // Eleven fixed bytes precede the value: 4 of frame length, 1 of key type, 1 of key length, 1
    // of value type and 4 of value length; a 2-byte key gives a 13-byte head. Unlike appendFrame,
    // this checks no key size limit.
    QByteArray head(11 + key.size(), Qt::Uninitialized);
    char *p = head.data();
    writeU32(p, quint32(frameSize(key.size(), valueBytes)));
    p[4] = char(TextKeyType);
    p[5] = char(quint8(key.size()));
    memcpy(p + 6, key.data(), size_t(key.size()));
    p[6 + key.size()] = char(TextValueType);
    writeU32(p + 7 + key.size(), quint32(valueBytes));
    return head;
}

bool BoxCodec::appendFrame(QByteArray &out, QByteArrayView key, QByteArrayView value)
{
    if (key.size() > MaxKeyBytes)
        return false;
    // Example: key "ab" with a 3-byte value gives 15 + 2 + 3 = 20 bytes. Both refusals come before
    // the resize, so out is untouched on false.
    const qsizetype total = frameSize(key.size(), value.size());
    if (total > qsizetype(std::numeric_limits<quint32>::max()))
        return false;
    const qsizetype start = out.size();
    out.resize(start + total);
    char *p = out.data() + start;
    writeU32(p, quint32(total));
    p[4] = char(TextKeyType);
    p[5] = char(quint8(key.size()));
    // An empty key or value may have a null data pointer, so the copy is skipped instead of being
    // called with it.
    if (!key.isEmpty())
        memcpy(p + 6, key.data(), size_t(key.size()));
    p[6 + key.size()] = char(TextValueType);
    writeU32(p + 7 + key.size(), quint32(value.size()));
    if (!value.isEmpty())
        memcpy(p + 11 + key.size(), value.data(), size_t(value.size()));
    // Must come last, because the checksum covers every byte written above, from the length field
    // to the end of the value.
    writeU32(p + total - 4, crc(crcStart(), QByteArrayView(p, total - 4)));
    return true;
}

qsizetype BoxCodec::decode(QByteArrayView data, const std::function<void(const BoxFrame &)> &onFrame)
{
    const char *base = data.data();
    const qsizetype size = data.size();
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype left = size - pos;
        if (left < 4)
            return pos;
        const qsizetype length = qsizetype(readU32(base + pos));
        // A length below 8 cannot hold both the length and checksum fields, and one beyond the
        // remaining bytes means the frame is cut short. Either way the returned offset marks the
        // end of the good prefix.
        if (length < MinFrameLength || length > left)
            return pos;
        const char *f = base + pos;
        if (crc(crcStart(), QByteArrayView(f, length - 4)) != readU32(f + length - 4))
            return pos;

        // The checksum vouches for the frame's extent; its inside may still be of a kind we do
        // not write. Such frames are passed on marked or skipped, never fatal.
        const qsizetype body = length - 4; // bytes before the checksum
        BoxFrame frame;
        frame.offset = pos;
        frame.length = length;
        // Six bytes is the smallest body that holds the length field, a key type and a key length
        // byte.
        bool ok = body >= 6;
        qsizetype valueAt = 0;
        if (ok) {
            const quint8 keyType = quint8(f[4]);
            if (keyType == TextKeyType) {
                const qsizetype n = quint8(f[5]);
                ok = 6 + n <= body;
                if (ok) {
                    frame.key = QByteArrayView(f + 6, n);
                    valueAt = 6 + n;
                }
            } else if (keyType == IntKeyType) {
                // An integer key is the four bytes after the type byte, with no length byte, so
                // the value part starts at offset 9.
                ok = body >= 9;
                if (ok) {
                    frame.textKey = false;
                    frame.key = QByteArrayView(f + 5, 4);
                    valueAt = 9;
                }
            } else {
                ok = false;
            }
        }
        if (ok) {
            // Nothing after the key marks a deletion. Otherwise a type byte and a 4-byte length
            // must follow, and the value must end exactly at the checksum: for the 20-byte frame
            // above, valueAt 8 + 5 + 3 equals body 16.
            if (valueAt == body) {
                frame.deletion = true;
            } else if (valueAt + 5 <= body) {
                frame.textValue = quint8(f[valueAt]) == TextValueType;
                const qsizetype m = qsizetype(readU32(f + valueAt + 1));
                ok = valueAt + 5 + m == body;
                if (ok)
                    frame.value = QByteArrayView(f + valueAt + 5, m);
            } else {
                ok = false;
            }
        }
        if (ok)
            onFrame(frame);
        // Passed and skipped frames advance the same way; only the extent and checksum checks
        // above stop decoding.
        pos += length;
    }
    return pos;
}
