// The TLS library, opened when the first TLS stream starts rather than by
// the program loader: a run that never fetches over HTTPS (every start of
// the game) does not map or relocate it. Every OpenSSL call of the TLS
// stream goes through the table (`Ssl().SSL_connect(...)`); a name missing
// from the list below fails the link. Internal to the POSIX backend.
#pragma once

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>

#define VOST_OPENSSL_FUNCTIONS(X)                                                                            \
    X(ERR_clear_error)                                                                                       \
    X(ERR_error_string_n)                                                                                    \
    X(ERR_get_error)                                                                                         \
    X(SSL_CTX_ctrl)                                                                                          \
    X(SSL_CTX_free)                                                                                          \
    X(SSL_CTX_load_verify_locations)                                                                         \
    X(SSL_CTX_new)                                                                                           \
    X(SSL_CTX_set_default_verify_paths)                                                                      \
    X(SSL_CTX_set_options)                                                                                   \
    X(SSL_CTX_set_verify)                                                                                    \
    X(SSL_connect)                                                                                           \
    X(SSL_ctrl)                                                                                              \
    X(SSL_free)                                                                                              \
    X(SSL_get0_param)                                                                                        \
    X(SSL_get_error)                                                                                         \
    X(SSL_get_verify_result)                                                                                 \
    X(SSL_new)                                                                                               \
    X(SSL_read_ex)                                                                                           \
    X(SSL_set_fd)                                                                                            \
    X(SSL_shutdown)                                                                                          \
    X(SSL_write_ex)                                                                                          \
    X(TLS_client_method)                                                                                     \
    X(X509_VERIFY_PARAM_set1_host)                                                                           \
    X(X509_VERIFY_PARAM_set1_ip_asc)                                                                         \
    X(X509_VERIFY_PARAM_set_hostflags)                                                                       \
    X(X509_verify_cert_error_string)

namespace platform
{

struct OpenSslFunctions
{
#define VOST_OPENSSL_MEMBER(name) decltype(&::name) name = nullptr;
    VOST_OPENSSL_FUNCTIONS(VOST_OPENSSL_MEMBER)
#undef VOST_OPENSSL_MEMBER
};

class OpenSslLibrary
{
public:
    // Opens the library at the first call (thread-safe); false, with the
    // loader's reason, when it cannot be opened or lacks a function.
    static bool Load(std::string& problem);

    // The table; only after Load succeeded.
    static const OpenSslFunctions& Get();
};

inline const OpenSslFunctions& Ssl()
{
    return OpenSslLibrary::Get();
}

} // namespace platform
