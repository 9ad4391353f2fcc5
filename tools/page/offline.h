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
// The installed app's icons (previews.h's appiconsize and splashiconsize).
inline const char appiconname[] = "icon-192.png";
inline const char splashiconname[] = "icon-512.png";

// A file the service worker keeps: its name beside index.html and its
// content's short digest (text.h's shortdigest).
struct Kept {
  std::string name, digest;
};

// The service worker for one build of the page: it keeps `kept` under a
// cache named by `version`, the digest of everything the page is, each file
// checked against its digest. A page's document comes from the network while
// it answers, the kept copy when it does not; the rest of the page's files
// from the same build as its document: the kept copies where that is the
// kept build, the network where it is a newer one.
std::string serviceworker(const std::vector<Kept>& kept, const std::string& version);

// The manifest: the memorial's name, its icons, black.
std::string manifest(const std::string& title);

}  // namespace tools::page
