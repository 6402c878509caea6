/*
 * Checks the helpers that turn typed text into a playlist address. check() trims the text and
 * gives it a problem category. xtreamUrl() builds a get.php account address and xtreamParts()
 * splits one back apart. masked() hides the password for display. Each data-driven slot pairs a
 * _data table with a body that QFETCHes columns by name and type, so the two must match. The round
 * trip also feeds xtreamUrl's output to XtreamAccount::connectionFromUrl, so both parsers must
 * read the same encoding.
 */
#include "repositories/playlist/PlaylistAddress.h"
#include "repositories/xtream/XtreamAccount.h"

#include <QTest>

using PlaylistAddress::Problem;

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name without that suffix.
class PlaylistAddressTest final : public QObject {
    Q_OBJECT

private slots:
    // On every row the expected url is the trimmed input, even when a problem is reported. So the
    // caller gets back what was kept, and whitespace-only input becomes an empty string.
    void typedAddresses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        // The Problem enum is carried as a plain int column, and the body casts the result the
        // same way before comparing.
        QTest::addColumn<int>("problem");
        QTest::newRow("plain") << "http://example.com:8080"
                               << "http://example.com:8080" << int(Problem::None);
        QTest::newRow("spaces around") << "  https://tv.example.com/list.m3u \t"
                                       << "https://tv.example.com/list.m3u" << int(Problem::None);
        // The scheme is accepted whatever its case, and the capitals are kept as typed in url.
        QTest::newRow("scheme in capitals") << "HTTP://example.com"
                                            << "HTTP://example.com" << int(Problem::None);
        QTest::newRow("empty") << "   "
                               << "" << int(Problem::Empty);
        // A host and port without a scheme still give NotHttp, as do non-http schemes such as ftp
        // and file.
        QTest::newRow("no scheme") << "example.com:8080"
                                   << "example.com:8080" << int(Problem::NotHttp);
        QTest::newRow("host only") << "example.com"
                                   << "example.com" << int(Problem::NotHttp);
        QTest::newRow("ftp") << "ftp://example.com/list.m3u"
                             << "ftp://example.com/list.m3u" << int(Problem::NotHttp);
        QTest::newRow("local file") << "file:///home/me/list.m3u"
                                    << "file:///home/me/list.m3u" << int(Problem::NotHttp);
        // Both this row and the next pass the scheme test but give NoHost, because a single slash
        // after the colon leaves no host part.
        QTest::newRow("no host") << "http://"
                                 << "http://" << int(Problem::NoHost);
        QTest::newRow("one slash") << "http:/example.com"
                                   << "http:/example.com" << int(Problem::NoHost);
        // Only surrounding whitespace is trimmed; a space inside the address gives Malformed.
        QTest::newRow("space inside") << "http://exa mple.com"
                                      << "http://exa mple.com" << int(Problem::Malformed);
    }
    void typedAddresses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QFETCH(int, problem);
        // check returns the url and the problem together, and both fields are compared on every
        // row.
        const PlaylistAddress::Checked checked = PlaylistAddress::check(typed);
        QCOMPARE(checked.url, url);
        QCOMPARE(int(checked.problem), problem);
    }

    // What the form sends reads back as the same account, in the form and in the session.
    void accountsRoundTrip_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "demo"
                               << "demo";
        // These passwords hold '&', '#', '%', spaces, '+', '=' and non-ASCII letters. If they were
        // left unencoded, they would split the query or start a fragment.
        QTest::newRow("ampersand") << "demo"
                                   << "demo&junk";
        QTest::newRow("hash, percent, space") << "keys"
                                              << "p&ss #1%";
        QTest::newRow("plus and equals") << "a+b"
                                         << "x=y+z";
        QTest::newRow("non-ASCII") << "José"
                                   << "пароль/1";
    }
    void accountsRoundTrip()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        // The server is given with surrounding spaces and a trailing slash. The expected prefix
        // shows that it is trimmed and joined to get.php with exactly one slash.
        const QString url = PlaylistAddress::xtreamUrl(QStringLiteral(" http://127.0.0.1:8787/ "), user, password);
        // Exactly one raw '&' may remain, the one between username and password. So every '&' in
        // the data must have been encoded, and no space or '#' may survive.
        QVERIFY2(!url.contains(u' ') && url.count(u'&') == 1 && !url.contains(u'#'), qPrintable(url));
        QVERIFY(url.startsWith(QStringLiteral("http://127.0.0.1:8787/get.php?username=")));

        const auto parts = PlaylistAddress::xtreamParts(url);
        QVERIFY(parts);
        // The server comes back without the trailing slash that was passed to xtreamUrl.
        QCOMPARE(parts->server, QStringLiteral("http://127.0.0.1:8787"));
        QCOMPARE(parts->user, user);
        QCOMPARE(parts->password, password);

        // The same URL read by XtreamAccount must give the same three values, so the two decoders
        // agree on the encoding.
        const auto connection = XtreamAccount::connectionFromUrl(url);
        QVERIFY(connection);
        QCOMPARE(connection->server, QStringLiteral("http://127.0.0.1:8787"));
        QCOMPARE(connection->username, user);
        QCOMPARE(connection->password, password);

        // The password is the last parameter. So the expected text is everything up to the end of
        // "&password=" (its index plus that key's 10 characters), then six bullets, whatever the
        // password's length.
        QCOMPARE(PlaylistAddress::masked(url), url.left(url.indexOf(QLatin1String("&password=")) + 10) + "••••••");
    }

    void notAnAccount()
    {
        // An empty optional is returned when the path is not get.php, when the password parameter
        // is missing, or when a different script name carries the same parameters.
        QVERIFY(!PlaylistAddress::xtreamParts(QStringLiteral("http://h/list.m3u")));
        QVERIFY(!PlaylistAddress::xtreamParts(QStringLiteral("http://h/get.php?username=a")));
        QVERIFY(!PlaylistAddress::xtreamParts(QStringLiteral("http://h/playlist.php?username=a&password=b")));
        // An older address with a raw "#" keeps it in the password.
        const auto old = PlaylistAddress::xtreamParts(QStringLiteral("http://h/get.php?username=a&password=b#c"));
        QVERIFY(old);
        QCOMPARE(old->password, QStringLiteral("b#c"));
    }

    void masksOnlyThePassword_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shown");
        // Parameter names are matched in any case. Only the password's value, up to the next '&'
        // or the end, is replaced, always by six bullets.
        QTest::newRow("query") << "http://h:80/get.php?username=demo&password=secret&type=m3u_plus"
                               << "http://h:80/get.php?username=demo&password=••••••&type=m3u_plus";
        QTest::newRow("query in capitals, last") << "http://h/get.php?USERNAME=demo&PASSWORD=s%26t"
                                                 << "http://h/get.php?USERNAME=demo&PASSWORD=••••••";
        // In the path form, the segment after the one that follows /playlist/ is masked, and the
        // segments after it are kept.
        QTest::newRow("path") << "http://h/playlist/tavrel/tv2024/m3u_plus"
                              << "http://h/playlist/tavrel/••••••/m3u_plus";
        QTest::newRow("path, password last") << "http://h/playlist/tavrel/tv2024"
                                             << "http://h/playlist/tavrel/••••••";
        // An address with no password part comes back unchanged.
        QTest::newRow("plain M3U") << "http://h/lists/tavrel.m3u"
                                   << "http://h/lists/tavrel.m3u";
        // An empty password is left as it is, so a blank value is not shown as if something were
        // hidden.
        QTest::newRow("empty password") << "http://h/get.php?username=a&password="
                                        << "http://h/get.php?username=a&password=";
        // Only the exact name "password" is masked; names that merely contain it, or other short
        // names, are untouched.
        QTest::newRow("other names alone") << "http://h/x?password_hint=abc&pw=1"
                                           << "http://h/x?password_hint=abc&pw=1";
    }
    void masksOnlyThePassword()
    {
        QFETCH(QString, url);
        QFETCH(QString, shown);
        QCOMPARE(PlaylistAddress::masked(url), shown);
    }
};

// QTEST_GUILESS_MAIN supplies a main() without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(PlaylistAddressTest)
#include "PlaylistAddressTest.moc"
