/*
 * Reduces a client address to the key its limits are counted by: the text overload parses and
 * passes on to the address overload, which unwraps through plain_address before testing the
 * family.
 */
#include "server/address_block.hpp"

#include "server/trusted_proxies.hpp"

#include <algorithm>

namespace srv {

std::string address_block(const boost::asio::ip::address& given) {
    const boost::asio::ip::address a = plain_address(given);
    if (a.is_v4()) return a.to_string();
    auto bytes = a.to_v6().to_bytes();
    // Clears the low 64 bits, leaving the /64 prefix.
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

std::string address_block(std::string_view address) {
    boost::system::error_code ec;
    const auto a = boost::asio::ip::make_address(std::string(address), ec);
    return ec ? std::string(address) : address_block(a);
}

} // namespace srv
