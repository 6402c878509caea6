#include "models/Utf8Text.h"

Utf8Text Utf8Text::slice(const QByteArray &buffer, qsizetype offset, qsizetype size)
{
    QByteArray::DataPointer whole = const_cast<QByteArray &>(buffer).data_ptr();
    auto *header = whole.d_ptr();
    if (!header || size == 0)
        return fromUtf8(QByteArray(buffer.constData() + offset, size));
    // A view with the buffer's own reference count: the buffer lives as long as any slice of it.
    header->ref();
    return fromUtf8(QByteArray(QByteArray::DataPointer(header, const_cast<char *>(buffer.constData()) + offset, size)));
}
