#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

class QFile;

// The bytes of a box log as they were when the box was opened, shared by every value read from
// them: a value is a slice of the image, not a copy, so opening a box costs about what reading
// its file costs.
//
// Where the system allows it, the file is mapped read-only: its pages are the file cache's own,
// not fresh memory. Elsewhere the file is read into one buffer. Either way all slices share one
// counted header, and a slice keeps the image alive after the box is gone. Past the end of the
// image there is always readable zeroed room (at least Slack bytes), so a parser that reads
// a little beyond a value (as the JSON parser does) can take even the last value in place.
//
// The mapped bytes come from the file itself, so its owner must never shrink the file below the
// image or rewrite bytes inside it: appends go after the end, a damaged tail is cut back through
// cutBack(), and compaction writes a new file that replaces the old one by name.
class BoxLogImage final {
public:
    static constexpr qsizetype Slack = 64;

    enum class Mode { MapOrRead, Read };

    // The first size bytes of the open file; null with *error set when it cannot be read.
    static std::unique_ptr<BoxLogImage> load(QFile &file, qint64 size, QString *error, Mode mode = Mode::MapOrRead);

    ~BoxLogImage();
    BoxLogImage(const BoxLogImage &) = delete;
    BoxLogImage &operator=(const BoxLogImage &) = delete;

    QByteArrayView bytes() const { return {m_data, m_size}; }
    bool isMapped() const { return m_mapped; }

    // A view of size bytes at offset that shares the image: no copy, and writing to it detaches.
    QByteArray slice(qsizetype offset, qsizetype size) const;

    // The file was cut back to size (below the image's end): bytes past it no longer come from the
    // file, so no read of the image can touch a page the file has lost.
    bool cutBack(qint64 size);

private:
    BoxLogImage() = default;
    bool map(QFile &file, qint64 size);
    bool read(QFile &file, qint64 size);

    QArrayData *m_header = nullptr; // counts the image itself and every slice
    char *m_data = nullptr;
    qsizetype m_size = 0;
    bool m_mapped = false;
    QByteArray m_buffer;      // the read image (when not mapped)
    char *m_region = nullptr; // the mapped range: one page for the header, then the file and room
    qsizetype m_regionSize = 0;
    qsizetype m_page = 0;
};
