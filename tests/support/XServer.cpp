#include "support/XServer.h"

#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

XServer::XServer() = default;

XServer::~XServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool XServer::start()
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Xvfb picks a free display number and writes it to the inherited pipe.
    m_process.setChildProcessModifier([fds] { close(fds[0]); });
    m_process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QString::number(fds[1]),
                                             QStringLiteral("-screen"), QStringLiteral("0"),
                                             QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                                             QStringLiteral("tcp")});
    close(fds[1]);
    if (!m_process.waitForStarted(5000)) {
        close(fds[0]);
        return false;
    }
    QByteArray number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    close(fds[0]);
    if (number.isEmpty())
        return false;
    m_display = QStringLiteral(":") + QString::fromLatin1(number);
    return true;
}

QString XServer::run(const QString &program, const QStringList &args) const
{
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(env);
    tool.start(program, args);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}
