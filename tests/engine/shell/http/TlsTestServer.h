// A loopback HTTPS server for tests, with a certificate authority made at
// test time by the openssl command-line tool: answers each request with the
// reply the test gives and records every request text it received.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httptest
{

// A test authority and a server certificate it signed for the names given
// ("DNS:localhost", "IP:127.0.0.1"), as PEM files in the folder.
struct TestCertificates
{
    std::string caFile;
    std::string certFile;
    std::string keyFile;
};
// False when the tool failed (its output is in the folder's "openssl.log").
bool MakeTestCertificates(const std::string& folder, const std::string& subjectAltNames, TestCertificates& out);

class TlsTestServer
{
public:
    // The whole reply as it goes on the wire, for a request text.
    using Handler = std::function<std::string(const std::string& request)>;

    TlsTestServer(const TestCertificates& certificates, Handler handler);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    // Listens on 127.0.0.1 on a port of the system's choice.
    bool Start();
    void Stop();
    uint16_t Port() const { return mPort; }
    std::vector<std::string> Requests() const;
    // Connections whose handshake failed.
    int FailedHandshakes() const { return mFailedHandshakes; }

private:
    void AcceptLoop();
    void Serve(int handle);

    TestCertificates mCertificates;
    Handler mHandler;
    void* mContext = nullptr;
    int mListener = -1;
    uint16_t mPort = 0;
    std::atomic<bool> mStopping{false};
    std::atomic<int> mFailedHandshakes{0};
    std::thread mThread;
    mutable std::mutex mMutex;
    std::vector<std::string> mRequests;
};

} // namespace httptest
