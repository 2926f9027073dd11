#pragma once

// The vendor's HTTPS API as the tests need it: a Python server on a free loopback port
// with a self-signed certificate made for the test run.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace lumarek::testing {

inline constexpr char update_path[] = "/checkout/api/v1/updates/check/";
inline constexpr char report_path[] = "/checkout/api/v1/errors/report/";

struct ReceivedRequest {
    QString method;
    QString path;
    QList<QPair<QString, QString>> headers; // in the order they came
    QByteArray body;
};

class StandInServer {
  public:
    // `subject_alt_name` names what the certificate is valid for, in openssl's form.
    explicit StandInServer(const QString& subject_alt_name = QStringLiteral("IP:127.0.0.1"));
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    QString base_url() const; // "https://127.0.0.1:{port}"
    int port() const { return listening_port; }
    QString certificate() const; // the PEM file a client must trust

    // How the endpoint answers from now on; delay in seconds before the answer.
    void answer(const char* path, int status, const QByteArray& body, double delay = 0);
    // Every request received so far, oldest first.
    QList<ReceivedRequest> requests() const;

  private:
    QTemporaryDir dir;
    QProcess process;
    QJsonObject answers;
    int listening_port = 0;
};

// A loopback port on which nothing listens: bound but not listening, so that a
// connection is refused and no other process can take the port while this lives.
class ClosedPort {
  public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    int port() const { return number; }

  private:
    int socket_fd = -1;
    int number = 0;
};

} // namespace lumarek::testing
