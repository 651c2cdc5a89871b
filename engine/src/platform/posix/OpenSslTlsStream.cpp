// TLS client streams on OpenSSL. The socket is switched to non-blocking use
// for the stream's life, so each wait is a poll with the caller's limit.
#include "platform/TlsStream.h"

#include "platform/posix/OpenSslLibrary.h"
#include "platform/posix/PosixSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>

#include <cerrno>

namespace platform
{

// Runs a TLS client over an already connected socket. Start takes the socket over, builds a
// context and a session in a local State, sets up the certificate checks, performs the handshake
// and only then stores the State in the stream, so a stream that holds one has finished its
// handshake. SendAll and Receive try the OpenSSL call first and, when it cannot proceed, wait for
// the direction it names and repeat it. Close says goodbye and drops the State, which frees the
// session, then the context, and lastly the socket member.
struct TlsStream::State
{
    TcpSocket socket;
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;

    ~State()
    {
        if (ssl != nullptr)
        {
            Ssl().SSL_free(ssl);
        }
        if (context != nullptr)
        {
            Ssl().SSL_CTX_free(context);
        }
    }
};

namespace
{

bool IsAddressLiteral(const std::string& host)
{
    in6_addr v6;
    in_addr v4;
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 || inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

std::string LastSslError()
{
    // ERR_get_error takes the oldest entry of this thread's queue; the rest is discarded so that
    // it cannot be mistaken for the cause of a later failure.
    const unsigned long code = Ssl().ERR_get_error();
    Ssl().ERR_clear_error();
    if (code == 0)
    {
        return "connection closed";
    }
    char text[256];
    Ssl().ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Waits as the last SSL call asked: 1 ready, 0 timed out, -1 error.
int WaitAsAsked(SSL* ssl, int handle, int error, std::int32_t timeoutMilliseconds)
{
    if (error == SSL_ERROR_WANT_READ)
    {
        return posix::WaitFor(handle, POLLIN, timeoutMilliseconds);
    }
    if (error == SSL_ERROR_WANT_WRITE)
    {
        return posix::WaitFor(handle, POLLOUT, timeoutMilliseconds);
    }
    (void)ssl;
    // Any other error cannot be cured by waiting, so the caller must give up.
    return -1;
}

} // namespace

TlsStream::TlsStream() = default;

TlsStream::~TlsStream()
{
    Close();
}

NetResult TlsStream::Start(TcpSocket&& socket, const std::string& host, const std::string& caFile,
                           std::int32_t timeoutMilliseconds, std::string& reason)
{
    // An earlier connection ends first, even if this start then fails. On each early return below,
    // the local state is destroyed along with the socket moved into it, and the stream stays
    // closed.
    Close();
    reason.clear();
    auto state = std::make_unique<State>();
    state->socket = std::move(socket);
    const int handle = state->socket.mHandle;
    if (handle < 0 || host.empty())
    {
        reason = "TLS handshake failed: not connected";
        return NetResult::Error;
    }
    // Has to succeed before the first Ssl() call, as the table may hold null pointers otherwise.
    if (!OpenSslLibrary::Load(reason))
    {
        return NetResult::Error;
    }
    Ssl().ERR_clear_error();
    state->context = Ssl().SSL_CTX_new(Ssl().TLS_client_method());
    if (state->context == nullptr)
    {
        reason = "TLS handshake failed: " + LastSslError();
        return NetResult::Error;
    }
    Ssl().SSL_CTX_ctrl(state->context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr);
    // With this mode a client handshake fails when the server's certificate does not verify, which
    // is why SSL_connect needs no separate check after it succeeds.
    Ssl().SSL_CTX_set_verify(state->context, SSL_VERIFY_PEER, nullptr);
    // Many servers end an HTTP reply by closing without the TLS goodbye; the
    // reply's own framing says whether it arrived whole.
    Ssl().SSL_CTX_set_options(state->context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // A given caFile is used in place of the system's default authorities, not in addition to
    // them.
    const bool trusted = caFile.empty()
                             ? Ssl().SSL_CTX_set_default_verify_paths(state->context) == 1
                             : Ssl().SSL_CTX_load_verify_locations(state->context, caFile.c_str(), nullptr) == 1;
    if (!trusted)
    {
        reason = "certificate not trusted: cannot read the trusted authorities" +
                 (caFile.empty() ? std::string() : " of " + caFile);
        Ssl().ERR_clear_error();
        return NetResult::Error;
    }
    state->ssl = Ssl().SSL_new(state->context);
    if (state->ssl == nullptr || Ssl().SSL_set_fd(state->ssl, handle) != 1)
    {
        reason = "TLS handshake failed: " + LastSslError();
        return NetResult::Error;
    }
    // The expected host becomes part of certificate verification, so it must be set before
    // SSL_connect; a certificate valid for another host then fails the handshake.
    X509_VERIFY_PARAM* param = Ssl().SSL_get0_param(state->ssl);
    Ssl().X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const bool literal = IsAddressLiteral(host);
    // An address is matched against the certificate's IP entries. A name is matched against its
    // host names and also sent to the server as SNI, which does not allow address literals.
    const bool named = literal ? Ssl().X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1
                               : Ssl().X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1 &&
                                     Ssl().SSL_ctrl(state->ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                                                    const_cast<char*>(host.c_str())) == 1;
    if (!named)
    {
        reason = "TLS handshake failed: host name " + host + " cannot be checked";
        return NetResult::Error;
    }
    const int flags = fcntl(handle, F_GETFL);
    // The other file flags are kept. From here on, OpenSSL reports that it wants to read or write
    // instead of blocking, which lets the loop below apply the time limit.
    fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    for (;;)
    {
        const int result = Ssl().SSL_connect(state->ssl);
        if (result == 1)
        {
            break;
        }
        const int error = Ssl().SSL_get_error(state->ssl, result);
        // The limit covers each wait, not the whole handshake: with 5000 ms, three waits of 4000
        // ms each still succeed after 12 seconds.
        const int ready = WaitAsAsked(state->ssl, handle, error, timeoutMilliseconds);
        if (ready > 0)
        {
            continue;
        }
        if (ready == 0)
        {
            reason = "timed out";
            return NetResult::TimedOut;
        }
        // The verification result outlives the failed handshake and tells a wrong host and an
        // untrusted certificate apart from other failures.
        const long verified = Ssl().SSL_get_verify_result(state->ssl);
        if (verified == X509_V_ERR_HOSTNAME_MISMATCH || verified == X509_V_ERR_IP_ADDRESS_MISMATCH)
        {
            reason = "certificate does not match host " + host;
        }
        else if (verified != X509_V_OK)
        {
            reason = std::string("certificate not trusted: ") + Ssl().X509_verify_cert_error_string(verified);
        }
        else
        {
            reason = "TLS handshake failed: " + LastSslError();
        }
        Ssl().ERR_clear_error();
        return NetResult::Error;
    }
    mState = std::move(state);
    return NetResult::Ok;
}

bool TlsStream::SendAll(const void* data, std::size_t size)
{
    if (!mState || (data == nullptr && size > 0))
    {
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        size_t sent = 0;
        // A retry must repeat the same data, and it does, because the pointer and the size move
        // only after a successful write. On false, part of the data may already have been sent.
        const int result = Ssl().SSL_write_ex(mState->ssl, bytes, size, &sent);
        if (result == 1)
        {
            bytes += sent;
            size -= sent;
            continue;
        }
        const int error = Ssl().SSL_get_error(mState->ssl, result);
        if (WaitAsAsked(mState->ssl, mState->socket.mHandle, error, -1) <= 0)
        {
            Ssl().ERR_clear_error();
            return false;
        }
    }
    return true;
}

NetResult TlsStream::Receive(void* buffer, std::size_t capacity, std::int32_t timeoutMilliseconds,
                             std::size_t& received)
{
    received = 0;
    if (!mState || buffer == nullptr || capacity == 0)
    {
        return NetResult::Error;
    }
    for (;;)
    {
        size_t got = 0;
        const int result = Ssl().SSL_read_ex(mState->ssl, buffer, capacity, &got);
        if (result == 1)
        {
            received = got;
            return NetResult::Ok;
        }
        const int error = Ssl().SSL_get_error(mState->ssl, result);
        // The peer sent its TLS goodbye, so this is an orderly end and not an error.
        if (error == SSL_ERROR_ZERO_RETURN)
        {
            return NetResult::Closed;
        }
        const int ready = WaitAsAsked(mState->ssl, mState->socket.mHandle, error, timeoutMilliseconds);
        if (ready == 0)
        {
            return NetResult::TimedOut;
        }
        if (ready < 0)
        {
            // A peer that closed without the TLS goodbye ends the stream.
            const bool eof = error == SSL_ERROR_SYSCALL && errno == 0;
            Ssl().ERR_clear_error();
            return eof ? NetResult::Closed : NetResult::Error;
        }
    }
}

void TlsStream::Close()
{
    if (mState)
    {
        // Called once, so it sends our goodbye without waiting for the peer's. It needs the
        // session and the socket, hence it comes before the reset.
        Ssl().SSL_shutdown(mState->ssl);
        Ssl().ERR_clear_error();
        mState.reset();
    }
}

bool TlsStream::IsOpen() const
{
    return mState != nullptr;
}

} // namespace platform
