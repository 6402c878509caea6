/*
 * Writes short texts one after another into 16 Ki-character blocks. room() returns the write
 * position, and commit() ends the text with '\0' and returns a QString that shares the block's
 * reference count. Empty texts and texts over LongText become ordinary QStrings.
 */
#include "models/TextArena.h"

#include <cstring>

namespace {

// 32 KiB blocks; a longer text gets a QString of its own.
constexpr qsizetype BlockChars = 16 * 1024;
// 2048 characters. When a text forces a new block, the old block loses at most about this much
// unused room.
constexpr qsizetype LongText = BlockChars / 8;

const QString &emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

} // namespace

char16_t *TextArena::room(qsizetype chars)
{
    if (chars > LongText)
        return nullptr;
    // Example: with m_used at 16380, a 5-character text needs 6 slots. 16386 > 16384, so a new
    // block starts, and the old block lives on through its texts.
    if (!m_base || m_used + chars + 1 > BlockChars) {
        m_block = QString(BlockChars, Qt::Uninitialized);
        // Taken once, while the block is not yet shared; data() on a shared block would detach.
        m_base = reinterpret_cast<char16_t *>(m_block.data());
        m_used = 0;
    }
    return m_base + m_used;
}

QString TextArena::commit(qsizetype size)
{
    char16_t *begin = m_base + m_used;
    begin[size] = u'\0';
    m_used += size + 1;
    auto *header = m_block.data_ptr().d_ptr();
    // The extra reference belongs to the returned QString, so a block is freed only after the
    // arena and every text have let go of it.
    header->ref();
    return QString(QString::DataPointer(header, begin, size));
}

QString TextArena::fromUtf8(std::string_view utf8)
{
    if (utf8.empty())
        return emptyText();
    const qsizetype size = qsizetype(utf8.size());
    char16_t *out = room(size);
    if (!out)
        return QString::fromUtf8(utf8.data(), size);
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(utf8[size_t(i)]);
        // ASCII bytes already written are not committed, so copy() writes over the same slot.
        if (c >= 0x80) {
            // Rare enough to decode the usual way and copy the result in.
            return copy(QString::fromUtf8(utf8.data(), size));
        }
        out[i] = char16_t(c);
    }
    return commit(size);
}

QString TextArena::copy(QStringView text)
{
    if (text.isEmpty())
        return emptyText();
    char16_t *out = room(text.size());
    if (!out)
        return text.toString();
    std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(char16_t));
    return commit(text.size());
}

QString TextArena::number(qint64 value)
{
    char digits[24];
    qsizetype size = 0;
    const bool negative = value < 0;
    // Negating as unsigned keeps the most negative qint64 representable.
    quint64 rest = negative ? 0 - quint64(value) : quint64(value);
    do {
        digits[size++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (negative)
        digits[size++] = '-';
    // At most 20 characters, so room() never fails here. Example: -42 is collected as "24-" and
    // written as "-42".
    char16_t *out = room(size);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = char16_t(digits[size - 1 - i]);
    return commit(size);
}
