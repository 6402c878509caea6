/*
 * Builds the multiview page from the shared MultiviewSet: one MultiviewTile per channel, kept in
 * m_tiles in the same order and placed by MultiviewLayout inside m_area. m_tiles and the set's
 * list must stay index-aligned, because the set's focus index picks the tile, so each change to
 * one is mirrored in the other before applyFocus and layoutTiles run. Every new stream is first
 * checked against the playback service, counting tiles still opening; a refused tile shows the
 * reason instead of a picture. Each tile's now-and-next lines are fetched asynchronously.
 */
#include "views/multiview/MultiviewScreen.h"

#include "models/ChannelModel.h"
#include "models/ProgramModel.h"
#include "player/PlaybackService.h"
#include "player/VideoPlayer.h"
#include "player/VideoView.h"
#include "repositories/content/ContentRepository.h"
#include "repositories/util/UtilRepository.h"
#include "store/Settings.h"
#include "views/base/AfterLayoutMixin.h"
#include "views/base/ScreenStack.h"
#include "views/multiview/MultiviewLayout.h"
#include "views/multiview/MultiviewSet.h"
#include "views/multiview/MultiviewTile.h"
#include "views/platform/Platform.h"
#include "views/widgets/ProgramBanner.h"
#include "views/widgets/Popups.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

QString text(const char *key, const char *fallback)
{
    return UtilRepository::getText(QLatin1String(key), QLatin1String(fallback));
}

} // namespace

MultiviewScreen::MultiviewScreen(Services services, QWidget *parent) : QWidget(parent), m_services(std::move(services))
{
    setObjectName(QStringLiteral("multiviewScreen"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#multiviewScreen { background: black; }"));
    // A page built without a set gets its own empty one, so the rest of the code dereferences
    // m_services.set without checks.
    if (!m_services.set)
        m_services.set = std::make_shared<MultiviewSet>();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_area = new QWidget(this);
    layout->addWidget(m_area);
    // One window composition per beat for all the tiles' new frames, not one per tile and frame.
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, [this] {
        for (MultiviewTile *tile : std::as_const(m_tiles))
            tile->videoView()->repaintIfNewFrame();
    });
    m_repaint.start();
    rebuildTiles();
    // Once the first layout has given m_area its real size, the tiles are placed again and the
    // page takes the keyboard focus.
    AfterFirstLayout::install(this, [this] {
        layoutTiles();
        setFocus(Qt::OtherFocusReason);
    });
}

// Full screen is undone only when this page turned it on, so a window that was already full screen
// stays so.
MultiviewScreen::~MultiviewScreen()
{
    if (m_enteredFullScreen && Platform::isFullScreen())
        Platform::setFullScreen(false);
}

MultiviewTile *MultiviewScreen::makeTile(const std::shared_ptr<ChannelModel> &channel)
{
    auto *tile = new MultiviewTile(channel, m_services.playback, m_area);
    tile->show();
    return tile;
}

void MultiviewScreen::rebuildTiles()
{
    // The page opens on the set as it was left: every tile opens again, each within the limit.
    qDeleteAll(m_tiles);
    m_tiles.clear();
    const MultiviewSet &set = *m_services.set;
    for (int i = 0; i < set.count(); ++i) {
        MultiviewTile *tile = makeTile(set.channels()[i]);
        m_tiles.append(tile);
        // The tile is already appended but not yet started, so pendingTiles() counts only the
        // earlier tiles that are still opening.
        const QString refusal =
            m_services.playback ? m_services.playback->refuseAnotherStream(pendingTiles()) : QString();
        if (refusal.isEmpty())
            tile->start(i == set.focus());
        else
            tile->refuse(refusal);
        loadGuide(tile);
    }
    layoutTiles();
}

int MultiviewScreen::pendingTiles() const
{
    // Tiles asked to open whose stream is not open yet (their view is still being made).
    int pending = 0;
    // A tile counts when it is started and has a player whose stream is not open yet, such as one
    // waiting for its view's first frame.
    for (const MultiviewTile *tile : m_tiles)
        if (tile->isStarted() && tile->player() && !tile->player()->hasOpenStream())
            ++pending;
    return pending;
}

bool MultiviewScreen::addChannel(const std::shared_ptr<ChannelModel> &channel)
{
    MultiviewSet &set = *m_services.set;
    if (!channel)
        return false;
    // A channel already shown is not added again: set.add only moves the set's focus to it, and
    // the call reports success.
    if (set.indexOf(channel) >= 0) {
        set.add(channel);
        applyFocus();
        return true;
    }
    if (set.isFull()) {
        showMessage(text("multiview_full", "Multiview shows at most 4 channels: remove one with Delete first"));
        return false;
    }
    const QString refusal = m_services.playback ? m_services.playback->refuseAnotherStream(pendingTiles()) : QString();
    if (!refusal.isEmpty()) {
        showMessage(refusal);
        return false;
    }
    // The set is updated first so its focus, now the last index, matches the tile appended next;
    // start(false) leaves the sound off until applyFocus gives it to this tile.
    set.add(channel);
    MultiviewTile *tile = makeTile(channel);
    m_tiles.append(tile);
    tile->start(false);
    loadGuide(tile);
    applyFocus();
    layoutTiles();
    return true;
}

MultiviewTile *MultiviewScreen::focusedTile() const
{
    const int at = focusIndex();
    return at >= 0 && at < m_tiles.size() ? m_tiles[at] : nullptr;
}

int MultiviewScreen::focusIndex() const
{
    return m_services.set->focus();
}

void MultiviewScreen::applyFocus()
{
    // The tile losing the focus gives up its sound before the new one takes it.
    const int focus = focusIndex();
    for (int i = 0; i < m_tiles.size(); ++i)
        if (i != focus)
            m_tiles[i]->setFocused(false);
    if (MultiviewTile *tile = focusedTile())
        tile->setFocused(true);
}

void MultiviewScreen::moveFocus(int key)
{
    QList<QRect> rects;
    for (const MultiviewTile *tile : m_tiles)
        rects.append(tile->geometry());
    const int target = MultiviewLayout::neighbour(rects, focusIndex(), key);
    if (target < 0)
        return;
    m_services.set->setFocus(target);
    applyFocus();
}

void MultiviewScreen::swapFocusedWithFirst()
{
    const int at = focusIndex();
    if (at <= 0 || at >= m_tiles.size())
        return;
    // The tiles keep their players: only their places change.
    m_services.set->swapWithFirst(at);
    // m_tiles is swapped the same way as the set to keep the two index-aligned; the set's focus is
    // now 0, on the moved tile.
    m_tiles.swapItemsAt(0, at);
    applyFocus();
    layoutTiles();
}

void MultiviewScreen::removeFocused()
{
    const int at = focusIndex();
    if (at < 0 || at >= m_tiles.size())
        return;
    // The tile leaves the list and the set before it is deleted; its destructor stops its session
    // and player, which frees a stream for the loop below.
    MultiviewTile *tile = m_tiles.takeAt(at);
    m_services.set->remove(at);
    delete tile;
    if (m_tiles.isEmpty()) {
        goBack();
        return;
    }
    // A tile refused for the limit may open now that a stream was closed.
    for (int i = 0; i < m_tiles.size(); ++i) {
        MultiviewTile *other = m_tiles[i];
        if (!other->isStarted() && m_services.playback &&
            m_services.playback->refuseAnotherStream(pendingTiles()).isEmpty()) {
            // A refused tile keeps its refusal text, and start() returns early on it, so a fresh
            // tile replaces it. Each started replacement counts in the next pendingTiles() check,
            // so tiles reopen only while the service allows.
            auto *fresh = makeTile(other->channel());
            m_tiles[i] = fresh;
            delete other;
            fresh->start(false);
            loadGuide(fresh);
        }
    }
    applyFocus();
    layoutTiles();
}

void MultiviewScreen::toggleFullScreen()
{
    const bool full = !Platform::isFullScreen();
    // Remembers whether the last toggle turned full screen on, so Escape and leaving undo only a
    // full screen this page entered.
    m_enteredFullScreen = full;
    Platform::setFullScreen(full);
}

void MultiviewScreen::goBack()
{
    // m_leaving turns a second call into a no-op, so the page is removed from its ScreenStack at
    // most once.
    if (m_leaving)
        return;
    m_leaving = true;
    if (m_enteredFullScreen && Platform::isFullScreen())
        Platform::setFullScreen(false);
    m_enteredFullScreen = false;
    if (ScreenStack *stack = ScreenStack::of(this))
        stack->remove(this);
}

void MultiviewScreen::showMessage(const QString &message)
{
    m_lastMessage = message;
    Popups::showToast(this, message, -1, 520);
}

void MultiviewScreen::layoutTiles()
{
    const QList<QRect> rects = MultiviewLayout::tiles(int(m_tiles.size()), m_area->rect(), kGap);
    for (int i = 0; i < m_tiles.size() && i < rects.size(); ++i)
        m_tiles[i]->setGeometry(rects[i]);
}

void MultiviewScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTiles();
}

void MultiviewScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        moveFocus(event->key());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        swapFocusedWithFirst();
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        removeFocused();
        break;
    case Qt::Key_F:
    case Qt::Key_F11:
        toggleFullScreen();
        break;
    case Qt::Key_Escape:
        if (!event->isAutoRepeat()) {
            // Out of full screen first, when this page entered it.
            if (m_enteredFullScreen && Platform::isFullScreen())
                toggleFullScreen();
            else
                goBack();
        }
        break;
    default:
        break;
    }
    // Every key, handled or not, is ignored here, so Qt also passes it on to the parent widget.
    event->ignore();
}

QCoro::Task<> MultiviewScreen::loadGuide(QPointer<MultiviewTile> tile)
{
    // The repository is held in a local shared_ptr so it stays alive across the co_await.
    const std::shared_ptr<ContentRepository> catalogue = m_services.catalogue;
    if (!tile || !catalogue || !tile->channel())
        co_return;
    const QString pattern = m_services.settings ? m_services.settings->clockPattern()
                                                : Settings::clockPattern(Settings::TimeFormat::TwelveHour);
    const ProgramTable table = co_await catalogue->getPrograms(tile->channel()->id);
    // The tile may have been deleted while the request ran; the QPointer is then null and nothing
    // is written.
    if (!tile || !table.programs || !table.currentProgram)
        co_return;
    const auto &guide = *table.programs;
    qsizetype now = -1;
    for (qsizetype k = 0; k < guide.size(); ++k) {
        // The current programme is found by pointer or, for an equal copy, by id; when nothing
        // matches, no guide is set.
        if (guide[k] == table.currentProgram || guide[k]->id == table.currentProgram->id) {
            now = k;
            break;
        }
    }
    if (now < 0)
        co_return;
    const auto row = [&pattern](const ProgramModel &program) {
        return ProgramBanner::clockText(program.startTimestamp.toLongLong(), pattern) + QStringLiteral("  ") +
               UtilRepository::decodeBase64(program.title);
    };
    // When the current programme is the last in the table, the next line is left empty.
    tile->setGuide(row(*guide[now]), now + 1 < guide.size() ? row(*guide[now + 1]) : QString());
}
