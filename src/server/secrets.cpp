/*
 * Wraps OpenSSL's random generator and SHA-256, giving both results as lower-case hex. Random
 * bytes come through one helper that throws when the generator fails, and the one-shot digest is
 * the streaming one fed a single piece.
 */
#include "server/secrets.hpp"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace srv {
namespace {

std::string to_hex(const unsigned char* data, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: the byte 0x3f becomes "3f".
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
    return out;
}

void fill_random(unsigned char* data, std::size_t n) {
    if (RAND_bytes(data, static_cast<int>(n)) != 1) throw std::runtime_error("no system randomness");
}

} // namespace

std::string random_hex(std::size_t n) {
    std::vector<unsigned char> bytes(n);
    fill_random(bytes.data(), n);
    return to_hex(bytes.data(), n);
}

std::string sha256_hex(std::string_view bytes) {
    sha256_stream h;
    h.add(bytes);
    return h.hex();
}

sha256_stream::sha256_stream() : ctx_(EVP_MD_CTX_new()) {
    // The destructor does not run after a throwing constructor, so the context is freed here;
    // EVP_MD_CTX_free accepts null.
    if (!ctx_ || EVP_DigestInit_ex(ctx_, EVP_sha256(), nullptr) != 1) {
        EVP_MD_CTX_free(ctx_);
        throw std::runtime_error("sha256 failed");
    }
}

sha256_stream::~sha256_stream() { EVP_MD_CTX_free(ctx_); }

void sha256_stream::add(std::string_view bytes) {
    if (EVP_DigestUpdate(ctx_, bytes.data(), bytes.size()) != 1) throw std::runtime_error("sha256 failed");
}

std::string sha256_stream::hex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx_, digest, &length) != 1) throw std::runtime_error("sha256 failed");
    return to_hex(digest, length);
}

std::uint32_t random_below(std::uint32_t bound) {
    // Rejection keeps every value equally likely.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    // For a bound of 10, UINT32_MAX % 10 is 5, so limit is 4294967290 and the few draws from there
    // up are thrown away. The bound must not be 0, which would divide by zero above.
    for (;;) {
        std::uint32_t v = 0;
        fill_random(reinterpret_cast<unsigned char*>(&v), sizeof v);
        if (v < limit) return v % bound;
    }
}

bool is_player_id(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace srv
