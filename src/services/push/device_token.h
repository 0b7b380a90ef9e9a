#pragma once
// The device's push registration token: 64 random hex digits in the file "push_token" of the data
// directory, readable by the user alone (mode 0600), created once and kept across runs.
#include <optional>
#include <string>

namespace services {

struct DeviceToken {
  std::string value;
  bool created = false;  // made by this call (no usable token was stored)
};

// The stored token, or a new one stored first. Nothing, and `error` set, when it can be neither
// read nor stored.
std::optional<DeviceToken> LoadOrCreateDeviceToken(const std::string& dataDir, std::string& error);
// Removes the stored token; true when none is stored afterwards.
bool DeleteDeviceToken(const std::string& dataDir, std::string& error);

std::string DeviceTokenPath(const std::string& dataDir);

}  // namespace services
