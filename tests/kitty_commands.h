// Kitty graphics commands read back out of a program's output: each
// command's keys and its payload, chunks joined and base64 decoded by
// libcups, for tests that check what a terminal was sent.
#pragma once

#include <cups/cups.h>

#include <string>
#include <vector>

namespace corvan {

// One kitty graphics command: its keys and its whole decoded payload.
struct KittyCommand {
  std::string keys;
  std::string payload;
};

// Reads the commands out of the bytes, joining chunked payloads.
inline std::vector<KittyCommand> KittyCommands(const std::string& bytes) {
  std::vector<KittyCommand> commands;
  std::string base64;
  for (size_t at = bytes.find("\x1b_G"); at != std::string::npos;
       at = bytes.find("\x1b_G", at + 1)) {
    const size_t end = bytes.find("\x1b\\", at);
    if (end == std::string::npos) break;  // a command not yet whole
    const std::string body = bytes.substr(at + 3, end - at - 3);
    const size_t semicolon = body.find(';');
    const std::string keys = body.substr(0, semicolon);
    if (base64.empty()) commands.push_back({keys, ""});
    base64 += semicolon == std::string::npos ? "" : body.substr(semicolon + 1);
    if (keys.find("m=1") == std::string::npos) {
      std::string decoded(base64.size(), '\0');
      int length = static_cast<int>(decoded.size());
      httpDecode64_2(decoded.data(), &length, base64.c_str());
      commands.back().payload = decoded.substr(0, static_cast<size_t>(length));
      base64.clear();
    }
  }
  return commands;
}

// The number after key= in a command's keys, or -1.
inline int KeyValue(const std::string& keys, const std::string& key) {
  const size_t at = ("," + keys).find("," + key + "=");
  return at == std::string::npos ? -1 : std::stoi(keys.substr(at + key.size() + 1));
}

}  // namespace corvan
