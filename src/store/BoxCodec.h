#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// One decoded frame of a box log. Views point into the decoded buffer.
struct BoxFrame {
    qsizetype offset = 0;
    qsizetype length = 0;
    QByteArrayView key;
    QByteArrayView value;
    bool textKey = true; // false for a 32-bit integer key (never written by this program)
    bool deletion = false;
    bool textValue = true; // false when the value type is not text
};

// The byte layout of a box log: a sequence of frames
//   [u32 length][u8 key type][u8 key length][key][u8 value type][u32 value length][value][u32 crc-32]
// with all integers little-endian; the length counts the whole frame, the checksum covers
// everything before it. A frame that ends after the key deletes the key.
class BoxCodec final {
public:
    static constexpr quint8 IntKeyType = 0;
    static constexpr quint8 TextKeyType = 1;
    static constexpr quint8 TextValueType = 4;
    static constexpr qsizetype TextFrameOverhead = 15;
    static constexpr qsizetype MaxKeyBytes = 255;
    static constexpr qsizetype MinFrameLength = 8;

    // The total size of the frame of a text key and value.
    static qsizetype frameSize(qsizetype keyBytes, qsizetype valueBytes)
    {
        return TextFrameOverhead + keyBytes + valueBytes;
    }

    // The part of a text frame in front of the value (11 + key bytes).
    static QByteArray frameHead(QByteArrayView key, qsizetype valueBytes);
    // CRC-32 (zlib's) continued from crc over bytes.
    static quint32 crc(quint32 crc, QByteArrayView bytes);
    static quint32 crcStart();

    // Appends a whole text frame to out. False (out unchanged) when the key has more than
    // 255 bytes or the frame would not fit its 32-bit length.
    static bool appendFrame(QByteArray &out, QByteArrayView key, QByteArrayView value);

    // Decodes frames from offset 0 and hands each to onFrame. Returns the offset at which
    // decoding stopped: data.size() for a clean log, else the start of the first frame that
    // is cut short, has an impossible length or a wrong checksum. A frame with a good
    // checksum whose inside is not understood is passed with textKey/textValue false, or
    // skipped when its inner lengths are inconsistent, and decoding goes on.
    static qsizetype decode(QByteArrayView data, const std::function<void(const BoxFrame &)> &onFrame);

    static quint32 readU32(const char *p);
    static void writeU32(char *p, quint32 v);
};
