#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// Packs many short texts into a few large blocks. Each QString handed out is a view into a block
// that shares the block's reference count: a record's texts cost no heap block of their own, and
// a block is freed when the last text in it goes. The texts behave as any QString (a change
// detaches a private copy) and stay '\0'-terminated. One arena per list being built; not
// thread-safe.
class TextArena final {
public:
    QString fromUtf8(std::string_view utf8);
    QString copy(QStringView text);
    // The number in decimal.
    QString number(qint64 value);

private:
    // Room for `chars` characters and the terminating '\0' in the current block (a new block when
    // it is full); nullptr when the text is too long to share a block.
    char16_t *room(qsizetype chars);
    // Hands out the `size` characters written at room().
    QString commit(qsizetype size);

    QString m_block;
    char16_t *m_base = nullptr;
    qsizetype m_used = 0;
};
