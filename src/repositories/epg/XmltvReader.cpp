/*
 * Reads XMLTV with expat's push parser and hands channels and programmes to a Handler as each one
 * closes. Three free callbacks forward to State, which tracks depth, whether it is inside a
 * channel or a programme, which field takes text, and any subtree being skipped. A programme's
 * start tag asks the handler first, so an unwanted one stores nothing. parse() feeds expat in
 * int-sized pieces and keeps the first error.
 */
#include "repositories/epg/XmltvReader.h"

#include "repositories/epg/XmltvTime.h"

#include <expat.h>

#include <cstring>

namespace {

enum class Field { none, displayName, title, subTitle, description, category, episodeNs, episodeOther };

// Appends up to the field's limit, never cutting a UTF-8 character in two.
void appendLimited(std::string &to, const char *data, size_t size, size_t limit)
{
    // Once full, later pieces of the same text are dropped whole; expat may hand one element's
    // text over several calls.
    if (to.size() >= limit)
        return;
    size_t take = std::min(size, limit - to.size());
    // Steps back off UTF-8 continuation bytes so the cut lands before a lead byte: with room for 4
    // bytes, "abcé" (5 bytes) would cut inside "é", so take falls to 3 and "abc" is kept.
    if (take < size) {
        while (take > 0 && (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80)
            --take;
    }
    to.append(data, take);
}

// expat gives attributes as name, value pairs ended by a null name.
const char *attributeOf(const XML_Char **attributes, const char *name)
{
    for (int i = 0; attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The number before the first "/" of a part, if any.
int numberOfPart(std::string_view part)
{
    const size_t slash = part.find('/');
    if (slash != std::string_view::npos)
        part = part.substr(0, slash);
    // Example: " 2/10" gives 2; an empty or space-only part, or any other character, gives -1.
    int value = 0;
    bool any = false;
    for (const char c : part) {
        if (c == ' ')
            continue;
        // Refuses once the value passes 100000, so the next digit cannot overflow the int.
        if (!isDigit(c) || value > 100000)
            return -1;
        value = value * 10 + (c - '0');
        any = true;
    }
    return any ? value : -1;
}

} // namespace

std::string episodeFromXmltvNs(std::string_view text)
{
    // Parts count from 0, so "0.4.0/1" gives season 0 and episode 4, written "S01E05"; ".4." gives
    // "E05"; text with no dot gives empty.
    const size_t firstDot = text.find('.');
    if (firstDot == std::string_view::npos)
        return {};
    const size_t secondDot = text.find('.', firstDot + 1);
    const int season = numberOfPart(text.substr(0, firstDot));
    const int episode = numberOfPart(text.substr(
        firstDot + 1, secondDot == std::string_view::npos ? std::string_view::npos : secondDot - firstDot - 1));
    char buffer[32];
    if (season >= 0 && episode >= 0)
        std::snprintf(buffer, sizeof buffer, "S%02dE%02d", season + 1, episode + 1);
    else if (season >= 0)
        std::snprintf(buffer, sizeof buffer, "S%02d", season + 1);
    else if (episode >= 0)
        std::snprintf(buffer, sizeof buffer, "E%02d", episode + 1);
    else
        return {};
    return buffer;
}

// Parse position shared by the callbacks; title, sub-title and description go straight into
// programme, while category, episode and display-name text gather in text and are used when their
// element closes.
struct XmltvReader::State {
    XML_Parser parser = nullptr;
    Handler *handler = nullptr;
    // Counts every open element, skipped ones included, so skipFrom can find its own end tag.
    int depth = 0;
    int skipFrom = 0; // depth of an unwanted programme being skipped; 0 when none
    bool inChannel = false;
    bool inProgramme = false;
    Field field = Field::none;
    std::string channelId;
    std::vector<std::string> displayNames;
    std::string text;
    XmltvProgramme programme;
    std::string episodeNs;
    std::string episodeOther;

    void startElement(const char *name, const XML_Char **attributes);
    void endElement(const char *name);
    void characters(const char *data, int size);
};

void XmltvReader::State::startElement(const char *name, const XML_Char **attributes)
{
    // Depth rises before the skip test so start and end tags stay paired inside a skipped subtree.
    ++depth;
    if (skipFrom)
        return;
    if (inProgramme) {
        // Each child of a programme resets the field, so unlisted elements are ignored, and a
        // repeated title, sub-title or desc is ignored once the field already holds text.
        field = Field::none;
        text.clear();
        if (std::strcmp(name, "title") == 0 && programme.title.empty())
            field = Field::title;
        else if (std::strcmp(name, "sub-title") == 0 && programme.subTitle.empty())
            field = Field::subTitle;
        else if (std::strcmp(name, "desc") == 0 && programme.description.empty())
            field = Field::description;
        else if (std::strcmp(name, "category") == 0)
            field = Field::category;
        else if (std::strcmp(name, "episode-num") == 0) {
            const char *system = attributeOf(attributes, "system");
            field = system && std::strcmp(system, "xmltv_ns") == 0 ? Field::episodeNs : Field::episodeOther;
        } else if (std::strcmp(name, "icon") == 0 && programme.icon.empty()) {
            if (const char *src = attributeOf(attributes, "src"))
                appendLimited(programme.icon, src, std::strlen(src), MaxTitle);
        }
        return;
    }
    if (inChannel) {
        field = std::strcmp(name, "display-name") == 0 ? Field::displayName : Field::none;
        text.clear();
        return;
    }
    if (std::strcmp(name, "programme") == 0) {
        const char *channel = attributeOf(attributes, "channel");
        const char *start = attributeOf(attributes, "start");
        const char *stop = attributeOf(attributes, "stop");
        const std::optional<qint64> startTime = start ? parseXmltvTime(start) : std::nullopt;
        const std::optional<qint64> stopTime = stop ? parseXmltvTime(stop) : std::nullopt;
        const qint64 startAt = startTime.value_or(0);
        const qint64 stopAt = stopTime.value_or(0);
        // Skipped whole when the channel is missing or empty, the start unreadable, or the stop
        // not after the start, or when the handler declines; with no stop the handler is asked
        // with stop equal to start.
        if (!channel || !*channel || !startTime || (stopTime && stopAt <= startAt) ||
            !handler->wantProgramme(channel, startAt, stopTime ? stopAt : startAt)) {
            // Everything is ignored until this element's own end tag.
            skipFrom = depth;
            return;
        }
        inProgramme = true;
        programme = XmltvProgramme{};
        programme.channel = channel;
        programme.start = startAt;
        programme.stop = stopAt; // 0: up to the next programme
        if (const char *catchup = attributeOf(attributes, "catchup-id"))
            appendLimited(programme.catchupId, catchup, std::strlen(catchup), MaxTitle);
        episodeNs.clear();
        episodeOther.clear();
    } else if (std::strcmp(name, "channel") == 0) {
        const char *id = attributeOf(attributes, "id");
        // A channel without an id is skipped like an unwanted programme.
        if (!id || !*id) {
            skipFrom = depth;
            return;
        }
        inChannel = true;
        channelId = id;
        displayNames.clear();
    }
}

void XmltvReader::State::endElement(const char *name)
{
    // closing is the depth of the element ending, the same value its start tag gave skipFrom.
    const int closing = depth--;
    if (skipFrom) {
        if (closing == skipFrom)
            skipFrom = 0;
        return;
    }
    if (inProgramme) {
        if (std::strcmp(name, "programme") == 0) {
            inProgramme = false;
            // An xmltv_ns episode wins over any other system's text, whatever order they came in.
            programme.episode = !episodeNs.empty() ? episodeNs : episodeOther;
            handler->programme(programme);
            return;
        }
        switch (field) {
        case Field::category:
            // Categories join in order: "News" then "Sport" gives "News, Sport"; no more are added
            // once MaxTitle is reached.
            if (!text.empty() && programme.category.size() < MaxTitle) {
                if (!programme.category.empty())
                    programme.category += ", ";
                appendLimited(programme.category, text.data(), text.size(), MaxTitle);
            }
            break;
        case Field::episodeNs:
            // The first xmltv_ns that yields a number is kept; one that yields nothing lets a
            // later one try.
            if (episodeNs.empty())
                episodeNs = episodeFromXmltvNs(text);
            break;
        case Field::episodeOther:
            if (episodeOther.empty())
                appendLimited(episodeOther, text.data(), text.size(), 64);
            break;
        default:
            break;
        }
        field = Field::none;
        return;
    }
    if (inChannel) {
        if (std::strcmp(name, "channel") == 0) {
            inChannel = false;
            handler->channel(channelId, displayNames);
        } else if (field == Field::displayName && !text.empty()) {
            // Empty display-names are dropped; the list goes to the handler when the channel
            // closes.
            displayNames.push_back(text);
        }
        field = Field::none;
    }
}

void XmltvReader::State::characters(const char *data, int size)
{
    if (skipFrom)
        return;
    switch (field) {
    case Field::title:
        appendLimited(programme.title, data, size_t(size), MaxTitle);
        break;
    case Field::subTitle:
        appendLimited(programme.subTitle, data, size_t(size), MaxTitle);
        break;
    case Field::description:
        appendLimited(programme.description, data, size_t(size), MaxDescription);
        break;
    case Field::category:
    case Field::episodeNs:
    case Field::episodeOther:
    case Field::displayName:
        appendLimited(text, data, size_t(size), MaxTitle);
        break;
    case Field::none:
        break;
    }
}

namespace {

void XMLCALL onStart(void *user, const XML_Char *name, const XML_Char **attributes)
{
    static_cast<XmltvReader::State *>(user)->startElement(name, attributes);
}

void XMLCALL onEnd(void *user, const XML_Char *name)
{
    static_cast<XmltvReader::State *>(user)->endElement(name);
}

void XMLCALL onText(void *user, const XML_Char *data, int size)
{
    static_cast<XmltvReader::State *>(user)->characters(data, size);
}

// Any entity declared in the document's own subset: a guide has no use for them, and refusing
// them closes the door on expansion attacks before they start.
void XMLCALL onEntityDeclaration(void *user, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                                 const XML_Char *, const XML_Char *, const XML_Char *)
{
    // Stopping without resume makes XML_Parse fail with XML_ERROR_ABORTED, which parse() turns
    // into its entities message; expat calls this for each entity declaration, general or
    // parameter.
    XML_StopParser(static_cast<XmltvReader::State *>(user)->parser, XML_FALSE);
}

} // namespace

XmltvReader::XmltvReader(Handler &handler) : m_state(new State)
{
    m_state->handler = &handler;
    // A null encoding lets the document's own declaration choose.
    m_state->parser = XML_ParserCreate(nullptr);
    XML_SetUserData(m_state->parser, m_state);
    XML_SetElementHandler(m_state->parser, onStart, onEnd);
    XML_SetCharacterDataHandler(m_state->parser, onText);
    XML_SetEntityDeclHandler(m_state->parser, onEntityDeclaration);
    // Never read a DTD or an external entity, whatever the DOCTYPE names.
    XML_SetParamEntityParsing(m_state->parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmltvReader::~XmltvReader()
{
    XML_ParserFree(m_state->parser);
    delete m_state;
}

bool XmltvReader::parse(const char *data, size_t size, bool last)
{
    // An error sticks: later text is not parsed and the call keeps failing.
    if (!m_error.isEmpty())
        return false;
    // expat takes int lengths: long pieces go in parts.
    constexpr size_t Step = 1 << 30;
    // A do loop, so finish() with no bytes still makes one final call. Example: 2.5 GiB with last
    // set goes as 1, 1 and 0.5 GiB, only the last marked final.
    do {
        const size_t part = std::min(size, Step);
        const bool isLast = last && part == size;
        if (XML_Parse(m_state->parser, data, int(part), isLast ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            const XML_Error code = XML_GetErrorCode(m_state->parser);
            if (code == XML_ERROR_ABORTED)
                m_error = QStringLiteral("the guide declares entities, which are not accepted");
            else
                m_error = QStringLiteral("broken XML at line %1: %2")
                              .arg(XML_GetCurrentLineNumber(m_state->parser))
                              .arg(QString::fromUtf8(XML_ErrorString(code)));
            return false;
        }
        data += part;
        size -= part;
    } while (size > 0);
    return true;
}

bool XmltvReader::feed(const char *data, size_t size)
{
    return size == 0 || parse(data, size, false);
}

bool XmltvReader::finish()
{
    // The final empty call lets expat report a document that ends inside an element.
    return parse("", 0, true);
}
