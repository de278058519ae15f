#pragma once
// Player ids and sign-in tokens: random from the system's generator, and the
// digest the database keeps instead of a token (a stolen table signs no one in).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;  // OpenSSL's, kept out of this header

namespace srv {

// Lower-case hex of `n` random bytes; throws when the system has no randomness.
std::string random_hex(std::size_t n);

// Lower-case hex SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);

// The same over bytes given in pieces.
class sha256_stream {
public:
    sha256_stream();
    ~sha256_stream();
    sha256_stream(const sha256_stream&) = delete;
    sha256_stream& operator=(const sha256_stream&) = delete;
    void add(std::string_view bytes);
    std::string hex();  // once, after the last piece

private:
    ::evp_md_ctx_st* ctx_;
};

// A uniformly drawn integer in [0, bound).
std::uint32_t random_below(std::uint32_t bound);

inline std::string new_player_id() { return random_hex(16); }
inline std::string new_token() { return random_hex(32); }

// A well-formed player id: 32 lower-case hex digits.
bool is_player_id(std::string_view text);

} // namespace srv
