#include "store/BoxLogImage.h"

#include <QFile>

#include <cstring>
#include <limits>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

qsizetype roundUp(qsizetype value, qsizetype step)
{
    return (value + step - 1) / step * step;
}

} // namespace

std::unique_ptr<BoxLogImage> BoxLogImage::load(QFile &file, qint64 size, QString *error, Mode mode)
{
    std::unique_ptr<BoxLogImage> image(new BoxLogImage);
    if (size < 0 || size > std::numeric_limits<qsizetype>::max() - 2 * Slack) {
        if (error)
            *error = QStringLiteral("cannot read %1: impossible size").arg(file.fileName());
        return nullptr;
    }
    if (mode == Mode::MapOrRead && image->map(file, size))
        return image;
    if (!image->read(file, size)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return nullptr;
    }
    return image;
}

bool BoxLogImage::map(QFile &file, qint64 size)
{
#ifdef Q_OS_UNIX
    const int fd = file.handle();
    const long page = ::sysconf(_SC_PAGESIZE);
    if (fd < 0 || page < qsizetype(sizeof(QArrayData)) || size == 0)
        return false;
    m_page = page;
    // One reserved range: a page whose tail holds the counted header, then the file, then zeroed
    // room. The file's pages are laid over the start of the room, so the bytes right after the
    // file's end are readable whatever its size.
    m_regionSize = m_page + roundUp(qsizetype(size) + Slack, m_page);
    void *region = ::mmap(nullptr, size_t(m_regionSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return false;
    m_region = static_cast<char *>(region);
    char *data = m_region + m_page;
    // The file's pages are already in memory when it was just read or written; populating them
    // in one call takes them in one step instead of one fault per few pages.
    void *mapped = ::mmap(data, size_t(size), PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0);
    if (mapped != data ||
        ::mprotect(data + roundUp(qsizetype(size), m_page),
                   size_t(m_regionSize - m_page - roundUp(qsizetype(size), m_page)), PROT_READ) != 0) {
        ::munmap(m_region, size_t(m_regionSize));
        m_region = nullptr;
        return false;
    }
    auto *header = reinterpret_cast<QArrayData *>(data - sizeof(QArrayData));
    if (QTypedArrayData<char>::dataStart(header, alignof(QTypedArrayData<char>::AlignmentDummy)) != data) {
        ::munmap(m_region, size_t(m_regionSize));
        m_region = nullptr;
        return false;
    }
    // The image's own reference: it is never given up while a slice may exist, so the count of
    // a slice never drops to zero and Qt never tries to free memory it did not allocate. Slices
    // always see a shared block and copy before any change.
    header->ref_.storeRelaxed(1);
    header->flags = {};
    header->alloc = m_regionSize - m_page;
    m_header = header;
    m_data = data;
    m_size = qsizetype(size);
    m_mapped = true;
    return true;
#else
    Q_UNUSED(file);
    Q_UNUSED(size);
    return false;
#endif
}

bool BoxLogImage::read(QFile &file, qint64 size)
{
    m_buffer.resize(qsizetype(size) + Slack);
    std::memset(m_buffer.data() + size, 0, Slack);
    if (size > 0 && (!file.seek(0) || file.read(m_buffer.data(), size) != size))
        return false;
    m_buffer.resize(qsizetype(size)); // keeps the capacity, and with it the zeroed room
    m_header = m_buffer.data_ptr().d_ptr();
    m_data = m_buffer.data();
    m_size = qsizetype(size);
    return true;
}

BoxLogImage::~BoxLogImage()
{
#ifdef Q_OS_UNIX
    // Only the image's own reference left: nobody holds a slice, the range can go. Otherwise the
    // slices keep reading it; its file pages are clean and stay with the process.
    if (m_mapped && m_header->ref_.loadAcquire() == 1)
        ::munmap(m_region, size_t(m_regionSize));
#endif
}

QByteArray BoxLogImage::slice(qsizetype offset, qsizetype size) const
{
    if (!m_header)
        return QByteArray(m_data + offset, size);
    m_header->ref();
    return QByteArray(QByteArray::DataPointer(static_cast<QTypedArrayData<char> *>(m_header), m_data + offset, size));
}

bool BoxLogImage::cutBack(qint64 size)
{
    if (size >= m_size)
        return true;
#ifdef Q_OS_UNIX
    if (m_mapped) {
        // Whole pages past the new end become zeroed room; the page the end falls in stays the
        // file's, which reads zeros past the end after the cut.
        const qsizetype keep = roundUp(qsizetype(size), m_page);
        const qsizetype rest = m_regionSize - m_page - keep;
        if (rest > 0 && ::mmap(m_data + keep, size_t(rest), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1,
                               0) == MAP_FAILED)
            return false;
    }
#endif
    m_size = qsizetype(size);
    return true;
}
