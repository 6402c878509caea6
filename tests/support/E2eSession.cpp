/*
 * Runs one end-to-end session: start brings up the X display, the demo server and then the program
 * in that order, waiting for each to show it is ready, and fails with a reason at the first that
 * does not. The program is driven line by line over its stdin and stdout: send writes a command
 * and waits for "done" plus the command's first word, keeping what was printed in m_output, which
 * report then parses into pairs. The demo is also reached directly over HTTP on the loopback port
 * to set faults and fetch paths. The destructor stops both processes.
 */
#include "support/E2eSession.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>

E2eSession::~E2eSession()
{
    // Each running process gets 10 s to end after terminate before it is killed, the program
    // before the demo.
    for (QProcess *process : {&m_program, &m_demo}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(10000))
                process->kill();
        }
    }
}

bool E2eSession::start(const Options &options, QString *error)
{
    m_options = options;
    // Fills error when one is given and returns false, so each step can stop start in one line.
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_x.start())
        return fail(QStringLiteral("Xvfb did not start"));
    if (options.windowManager && !m_x.startWindowManager())
        return fail(QStringLiteral("the window manager did not start"));
    // The pointer rests in a corner, off the centred window, so it hovers over nothing.
    m_x.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("1919"), QStringLiteral("1079")});
    if (!m_demoData.isValid() || !m_home.isValid())
        return fail(QStringLiteral("no temporary folders"));
    if (!options.shotsDir.isEmpty())
        QDir().mkpath(options.shotsDir);

    // Merged channels let "listening" be found whichever stream the demo prints it on.
    m_demo.setProcessChannelMode(QProcess::MergedChannels);
    m_demo.start(TestEnv::executable(QStringLiteral("tavrel-demo")),
                 QStringList{QStringLiteral("--port"), QString::number(options.port), QStringLiteral("--data"),
                             m_demoData.path(), QStringLiteral("--media"), m_demoData.filePath(QStringLiteral("media")),
                             QStringLiteral("--no-prepare")} +
                     options.demoArguments);
    if (!m_demo.waitForStarted())
        return fail(QStringLiteral("tavrel-demo did not start"));
    QByteArray demoOutput;
    // The output is gathered across reads because the word may arrive split over two chunks; on
    // timeout all of it goes into the error.
    if (!QTest::qWaitFor(
            [&] {
                m_demo.waitForReadyRead(20);
                demoOutput += m_demo.readAll();
                return demoOutput.contains("listening");
            },
            30000))
        return fail(QStringLiteral("tavrel-demo: ") + QString::fromUtf8(demoOutput));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fresh HOME with the XDG variables removed makes the program's stored data, cache and
    // settings fall under the temporary home.
    env.insert(QStringLiteral("HOME"), m_home.path());
    for (const char *name : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DISPLAY"), m_x.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TAVREL_E2E_ENV"), options.envFile);
    m_program.setProcessEnvironment(env);
    // Only standard output is read for driver lines; standard error goes straight to the test's
    // own.
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(TestEnv::executable(QStringLiteral("tavrel-e2e")), {});
    if (!m_program.waitForStarted())
        return fail(QStringLiteral("tavrel-e2e did not start"));
    if (!waitFor(QStringLiteral("screen homeScreen"), 90000))
        return fail(QStringLiteral("no home screen: ") + m_output);
    return true;
}

bool E2eSession::waitFor(const QString &line, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            m_program.waitForReadyRead(20);
            m_output += QString::fromUtf8(m_program.readAllStandardOutput());
            // The trailing newline keeps a half-printed line from matching.
            return m_output.contains(line + QLatin1Char('\n'));
        },
        timeoutMs);
}

QString E2eSession::send(const QString &command)
{
    // Clearing first means the returned text holds only this command's lines; the text is returned
    // even if "done" does not come within 15 s.
    m_output.clear();
    m_program.write((command + QLatin1Char('\n')).toUtf8());
    waitFor(QStringLiteral("done ") + command.section(QLatin1Char(' '), 0, 0), 15000);
    return m_output;
}

QHash<QString, QString> E2eSession::report(const QString &command)
{
    const QString out = send(command);
    const QString name = command.section(QLatin1Char(' '), 0, 0);
    // Multiline lets ^ match each line; the first line beginning with the command name is used,
    // e.g. "live playing=1 pos=12" gives playing to 1 and pos to 12.
    const auto m = QRegularExpression(QStringLiteral("^%1 (.*)$").arg(QRegularExpression::escape(name)),
                                      QRegularExpression::MultilineOption)
                       .match(out);
    QHash<QString, QString> values;
    // No such line gives an empty hash, which a waitReport test sees as nothing reported yet.
    if (!m.hasMatch())
        return values;
    // Values never hold spaces; texts are sent with "_" for them.
    for (const QString &pair : m.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        values.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    return values;
}

bool E2eSession::waitReport(const QString &command, const std::function<bool(const QHash<QString, QString> &)> &test,
                            int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            // Waits 150 ms between reports, on top of each send's own wait for "done".
            QTest::qWait(150);
            return test(report(command));
        },
        timeoutMs);
}

void E2eSession::pressKey(const QString &name)
{
    m_x.pressKey(name);
}

void E2eSession::typeText(const QString &text)
{
    m_x.typeText(text);
}

QString E2eSession::shot(const QString &name)
{
    const QString path = QDir(m_options.shotsDir).filePath(name + QStringLiteral(".png"));
    send(QStringLiteral("shot ") + path);
    // The path is returned only when the program has written a non-empty file there.
    return QFileInfo(path).size() > 0 ? path : QString();
}

bool E2eSession::waitForProgramEnd(int timeoutMs)
{
    // A program that has already ended returns true at once.
    return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(timeoutMs);
}

bool E2eSession::setDemoFaults(const QStringList &faults)
{
    QNetworkAccessManager net;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/demo/faults").arg(m_options.port));
    // The DELETE clears every fault first; the POST then adds the new lines, and an empty list
    // stops after clearing.
    QNetworkReply *cleared = net.deleteResource(QNetworkRequest(url));
    bool ok = QTest::qWaitFor([cleared] { return cleared->isFinished(); }, 10000) &&
              cleared->error() == QNetworkReply::NoError;
    delete cleared;
    if (!ok || faults.isEmpty())
        return ok;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    QNetworkReply *added = net.post(request, faults.join(QLatin1Char('\n')).toUtf8());
    ok = QTest::qWaitFor([added] { return added->isFinished(); }, 10000) && added->error() == QNetworkReply::NoError;
    delete added;
    return ok;
}

bool E2eSession::fetchFromDemo(const QString &path, int timeoutMs)
{
    QNetworkAccessManager net;
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_options.port).arg(path)));
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = net.get(request);
    // The body is read and dropped as it arrives so it never piles up in the reply.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->readAll(); });
    const bool finished = QTest::qWaitFor([reply] { return reply->isFinished(); }, timeoutMs);
    const bool ok = finished && reply->error() == QNetworkReply::NoError &&
                    reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    // Aborts a transfer still running when the wait ran out, before the reply is deleted.
    reply->abort();
    delete reply;
    return ok;
}
