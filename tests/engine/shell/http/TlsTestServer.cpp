// The loopback HTTPS server of the tests.
#include "engine/shell/http/TlsTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace httptest
{

bool MakeTestCertificates(const std::string& folder, const std::string& subjectAltNames, TestCertificates& out)
{
    const std::string q = "'" + folder + "/";
    std::ofstream(folder + "/server.ext") << "subjectAltName=" << subjectAltNames
                                          << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n";
    const std::string log = " >>" + q + "openssl.log' 2>&1";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string commands[] = {
        "openssl req -x509" + ec + " -keyout " + q + "ca.key' -out " + q +
            "ca.pem' -days 2 -subj '/CN=Vost Test Authority'"
            " -addext 'basicConstraints=critical,CA:TRUE' -addext 'keyUsage=critical,keyCertSign,cRLSign'" +
            log,
        "openssl req" + ec + " -keyout " + q + "server.key' -out " + q + "server.csr' -subj '/CN=vost test server'" +
            log,
        "openssl x509 -req -in " + q + "server.csr' -CA " + q + "ca.pem' -CAkey " + q + "ca.key' -CAcreateserial -out " +
            q + "server.pem' -days 2 -extfile " + q + "server.ext'" + log,
    };
    for (const std::string& command : commands)
    {
        if (std::system(command.c_str()) != 0)
        {
            return false;
        }
    }
    out.caFile = folder + "/ca.pem";
    out.certFile = folder + "/server.pem";
    out.keyFile = folder + "/server.key";
    return true;
}

TlsTestServer::TlsTestServer(const TestCertificates& certificates, Handler handler)
    : mCertificates(certificates), mHandler(std::move(handler))
{
}

TlsTestServer::~TlsTestServer()
{
    Stop();
}

bool TlsTestServer::Start()
{
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (context == nullptr || SSL_CTX_use_certificate_chain_file(context, mCertificates.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, mCertificates.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
    {
        SSL_CTX_free(context);
        return false;
    }
    mContext = context;
    mListener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (mListener < 0 || bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(mListener, 8) != 0 || getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    {
        return false;
    }
    mPort = ntohs(address.sin_port);
    mThread = std::thread([this] { AcceptLoop(); });
    return true;
}

void TlsTestServer::Stop()
{
    mStopping = true;
    if (mThread.joinable())
    {
        mThread.join();
    }
    if (mListener >= 0)
    {
        close(mListener);
        mListener = -1;
    }
    SSL_CTX_free(static_cast<SSL_CTX*>(mContext));
    mContext = nullptr;
}

std::vector<std::string> TlsTestServer::Requests() const
{
    std::lock_guard<std::mutex> guard(mMutex);
    return mRequests;
}

void TlsTestServer::AcceptLoop()
{
    while (!mStopping)
    {
        pollfd wait{mListener, POLLIN, 0};
        if (poll(&wait, 1, 50) <= 0)
        {
            continue;
        }
        const int handle = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (handle >= 0)
        {
            Serve(handle);
            close(handle);
        }
    }
}

void TlsTestServer::Serve(int handle)
{
    // A client that stalls cannot hold the server for longer than this.
    timeval limit{5, 0};
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(mContext));
    SSL_set_fd(ssl, handle);
    if (SSL_accept(ssl) != 1)
    {
        ++mFailedHandshakes;
        ERR_clear_error();
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buffer[4096];
    size_t wanted = std::string::npos;
    while (wanted == std::string::npos || request.size() < wanted)
    {
        const int got = SSL_read(ssl, buffer, sizeof buffer);
        if (got <= 0)
        {
            break;
        }
        request.append(buffer, static_cast<size_t>(got));
        const size_t end = request.find("\r\n\r\n");
        if (wanted == std::string::npos && end != std::string::npos)
        {
            size_t body = 0;
            const size_t at = request.find("Content-Length: ");
            if (at != std::string::npos && at < end)
            {
                body = std::strtoul(request.c_str() + at + 16, nullptr, 10);
            }
            wanted = end + 4 + body;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mMutex);
        mRequests.push_back(request);
    }
    const std::string reply = mHandler(request);
    SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    SSL_shutdown(ssl);
    ERR_clear_error();
    SSL_free(ssl);
}

} // namespace httptest
