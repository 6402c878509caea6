// The TMDB stand-in (movie credits, a person's movie credits) and the picture host.
#include "DemoServer.h"

#include <QFile>

namespace {

// Fills res with a TMDB-style error, with the HTTP status on the response and TMDB's own numeric
// code and message in the JSON body; e.g. (401, 7, ...) gives status 401 and
// {"success":false,"status_code":7,"status_message":"..."}.
void tmdbError(httplib::Response &res, int status, int code, const char *message)
{
    res.status = status;
    res.set_content(std::string(R"({"success":false,"status_code":)") + std::to_string(code) +
                        R"(,"status_message":")" + message + "\"}",
                    "application/json");
}

} // namespace

void DemoServer::routeTmdbAndImages()
{
    // TMDB paths may come with the API version once or twice depending on how the base is set.
    const auto tmdb = [this](const char *endpoint, bool person, const httplib::Request &req, httplib::Response &res) {
        // The key is checked before the id, so a bad key answers 401 even for a resource that does
        // not exist.
        if (QString::fromStdString(req.get_param_value("api_key")) != m_options.tmdbKey)
            return tmdbError(res, 401, 7, "Invalid API key: You must be granted a valid key.");
        // The route pattern allows at most nine digits, and 999999999 is below the int maximum, so
        // stoi always fits.
        const int id = std::stoi(req.matches[1]);
        // The catalogue returns an empty optional for an unknown id, which becomes TMDB's 404 with
        // code 34.
        const auto body = person ? m_catalogue.personMovieCredits(id) : m_catalogue.movieCredits(id);
        if (!body)
            return tmdbError(res, 404, 34, "The resource you requested could not be found.");
        m_faults.respond(QString::fromLatin1(endpoint), res, body->toStdString(), "application/json");
    };
    // The optional repeated "/3" and the one-or-more slashes let "/tmdb/movie/550/credits",
    // "/tmdb/3/movie/550/credits" and "/tmdb//3/3/movie/550/credits/" all reach this handler with
    // matches[1] = "550".
    m_server.Get(R"(^/tmdb(?:/+3)*/+movie/+([0-9]{1,9})/+credits/*$)",
                 [tmdb](const httplib::Request &req, httplib::Response &res) {
                     tmdb("credits", false, req, res);
                 });
    m_server.Get(R"(^/tmdb(?:/+3)*/+person/+([0-9]{1,9})/+movie_credits/*$)",
                 [tmdb](const httplib::Request &req, httplib::Response &res) { tmdb("movie_credits", true, req, res); });

    // Pictures: any folder prefix (TMDB-style sizes included), a known kind, a numeric id.
    m_server.Get(R"(^/(images|tmdb-images)(/[A-Za-z0-9_.-]+)*/(poster|cover|logo|person|still)-([0-9]{1,9})\.(jpg|png)$)",
                 [this](const httplib::Request &req, httplib::Response &res) {
                     const QString kind = QString::fromStdString(req.matches[3]);
                     const int id = std::stoi(req.matches[4]);
                     const QString ext = QString::fromStdString(req.matches[5]);
                     // An unknown kind or id has no caption and answers 404 before any picture is
                     // asked for.
                     const auto caption = m_catalogue.imageCaption(kind, id);
                     if (!caption) {
                         res.status = 404;
                         return res.set_content("not found", "text/plain");
                     }
                     const auto path = m_media->image(kind, id, ext, *caption);
                     QFile f(path.value_or(QString()));
                     // The missing path is tested first, so the file is never opened under the
                     // empty name that stands in for it; either failure answers 500.
                     if (!path || !f.open(QIODevice::ReadOnly)) {
                         res.status = 500;
                         return res.set_content("picture unavailable", "text/plain");
                     }
                     // Clients may keep a picture for 86400 seconds, one day.
                     res.set_header("Cache-Control", "public, max-age=86400");
                     m_faults.respond(QStringLiteral("images"), res, f.readAll().toStdString(),
                                      ext == QLatin1String("png") ? "image/png" : "image/jpeg");
                 });
}
