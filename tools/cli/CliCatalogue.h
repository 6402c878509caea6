#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class ContentRepository;
class StorageRepository;

// What the catalogue commands share: the options --data DIR, --playlist ID and --summary, the
// store they open (the playlist's data box exactly as the player uses it, or an empty temporary
// store) and the repository over it.
class CliCatalogue final {
public:
    // Takes the options out of args; nullopt (after a message) when they are malformed or the
    // store cannot be opened.
    static std::optional<std::unique_ptr<CliCatalogue>> open(QStringList &args, bool allowSummary);
    ~CliCatalogue();

    bool summary() const { return m_summary; }
    // The store is a temporary one, gone when the command ends (no --data given).
    bool throwaway() const { return m_scratch != nullptr; }
    ContentRepository &content() { return *m_content; }

    // Prints the document on one line and flushes the store.
    void print(const QJsonObject &document);

private:
    CliCatalogue() = default;

    bool m_summary = false;
    std::unique_ptr<QTemporaryDir> m_scratch;
    std::shared_ptr<StorageRepository> m_storage;
    std::unique_ptr<ContentRepository> m_content;
};
