// What lets the folder page open again with the network off and go on a
// phone's home screen: a service worker that keeps the page's files, and a
// web app manifest.
#pragma once

#include <string>
#include <vector>

namespace tools::page {

inline const char workername[] = "offline.js";
inline const char manifestname[] = "manifest.webmanifest";
inline const char touchiconname[] = "apple-touch-icon.png";

// The service worker for one build of the page: it keeps `kept` (names beside
// index.html) under a cache named by `version`, the digest of everything the
// page is. The page itself and its pictures come from the network while it
// answers, the kept copies when it does not; the files named by their hash
// come from the kept copies first, as they never change under their name.
std::string serviceworker(const std::vector<std::string>& kept, const std::string& version);

// The manifest: the memorial's name, its icons, black.
std::string manifest(const std::string& title);

}  // namespace tools::page
