#pragma once

#include <string>
#include <string_view>

namespace fotodesk {

// The text without the passwords a server connection string can carry, for anything shown
// or logged that may hold a connection string or the server library's words about one: the
// "user:password@" part of a postgres:// or postgresql:// URI goes (up to the URI's last '@',
// so a password with '@', ':' or '/' goes whole), and so does every password or sslpassword
// key with its value, in key=value form (quoted or not, spaces around '=') or as a URI
// parameter (also with a percent-encoded name). Other text stays as it is.
std::string WithoutPasswords(std::string_view text);

}  // namespace fotodesk
