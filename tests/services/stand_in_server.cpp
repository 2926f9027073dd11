/*
 * Runs a Python HTTPS server as a child process and exchanges data with it through files in one
 * temporary folder. The constructor makes the certificate and a first answers.json, starts the
 * process and reads the port from the first line it prints, so a constructed object is ready for
 * use. After that answer() rewrites answers.json and requests() parses requests.jsonl. ClosedPort
 * is independent of the server. Failures during set-up end the test program through qFatal.
 */
#include "tests/services/stand_in_server.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lumarek::testing {

namespace {

void make_certificate(const QString& dir, const QString& subject_alt_name) {
    QProcess openssl;
    openssl.start(QStringLiteral(LUMAREK_OPENSSL),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "2", "-subj", "/CN=Lumarek Test", "-addext",
                   "subjectAltName=" + subject_alt_name, "-keyout", dir + "/key.pem", "-out",
                   dir + "/certificate.pem"});
    // The wait is also false when openssl cannot be started, and the exit code means something
    // only after the process has finished, hence this order.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        qFatal("openssl could not make a certificate: %s",
               openssl.readAllStandardError().constData());
}

} // namespace

StandInServer::StandInServer(const QString& subject_alt_name) {
    if (!dir.isValid())
        qFatal("no temporary folder for the stand-in server");
    make_certificate(dir.path(), subject_alt_name);
    // Written before the process starts, so answers.json exists from its first moment and update
    // checks get 404 until a test says otherwise.
    answer(update_path, 404, "");
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(LUMAREK_PYTHON),
                  {QStringLiteral(LUMAREK_STAND_IN_SERVER), dir.filePath("certificate.pem"),
                   dir.filePath("key.pem"), dir.path()});
    // Waits for a whole line, since the port's digits could arrive in pieces.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            qFatal("the stand-in server did not start");
    }
    listening_port = process.readLine().trimmed().toInt();
}

StandInServer::~StandInServer() {
    process.kill();
    process.waitForFinished();
}

QString StandInServer::base_url() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(listening_port);
}

QString StandInServer::certificate() const {
    return dir.filePath("certificate.pem");
}

void StandInServer::answer(const char* path, int status, const QByteArray& body, double delay) {
    // Replaces one path's entry and keeps the others. The body travels as JSON text, so it has to
    // be valid UTF-8.
    answers[QString::fromUtf8(path)] =
        QJsonObject{{"status", status}, {"body", QString::fromUtf8(body)}, {"delay", delay}};
    // Replaced whole, so the server never reads half a file.
    QSaveFile file(dir.filePath("answers.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(answers).toJson()) < 0 ||
        !file.commit())
        qFatal("cannot write the stand-in server's answers");
}

QList<ReceivedRequest> StandInServer::requests() const {
    QList<ReceivedRequest> received;
    QFile file(dir.filePath("requests.jsonl"));
    // Without a file the list is empty, the same as no requests.
    if (!file.open(QIODevice::ReadOnly))
        return received;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        ReceivedRequest request{object["method"].toString(),
                                object["path"].toString(),
                                {},
                                QByteArray::fromBase64(object["body"].toString().toLatin1())};
        for (const QJsonValue header : object["headers"].toArray())
            request.headers.append({header[0].toString(), header[1].toString()});
        received.append(request);
    }
    return received;
}

ClosedPort::ClosedPort() {
    socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address keeps port 0, which lets the system pick a free port; getsockname then reads
    // back which one it was.
    if (socket_fd < 0 || bind(socket_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(socket_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        qFatal("no free loopback port");
    number = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    close(socket_fd);
}

} // namespace lumarek::testing
