#include "tools/page/offline.h"

#include "tools/page/text.h"

namespace tools::page {

std::string serviceworker(const std::vector<std::string>& kept, const std::string& version) {
  std::string list;
  for (const std::string& name : kept) list += (list.empty() ? "" : ", ") + quotejson(name);
  // One cache a build, filled whole at install (addAll keeps all or none)
  // and the others removed once it is in charge: the files a visitor gets
  // offline are always one build's. Only a picture named in the address is
  // kept as it comes, a file by itself.
  return "'use strict';\n"
         "var kept = 'af-zirud-" + version + "';\n"
         "var files = ['./', " + list + "];\n"
         "self.addEventListener('install', function(event) {\n"
         "  event.waitUntil(caches.open(kept).then(function(cache) {\n"
         "    return cache.addAll(files.map(function(name) { return new Request(name, {cache: 'reload'}); }));\n"
         "  }).then(function() { return self.skipWaiting(); }));\n"
         "});\n"
         "self.addEventListener('activate', function(event) {\n"
         "  event.waitUntil(caches.keys().then(function(names) {\n"
         "    return Promise.all(names.filter(function(name) {\n"
         "      return name.indexOf('af-zirud-') === 0 && name !== kept;\n"
         "    }).map(function(name) { return caches.delete(name); }));\n"
         "  }).then(function() { return self.clients.claim(); }));\n"
         "});\n"
         "self.addEventListener('fetch', function(event) {\n"
         "  var request = event.request, url = new URL(request.url);\n"
         "  if (request.method !== 'GET' || url.origin !== location.origin) return;\n"
         "  if (/\\.[0-9a-f]{16}\\.[a-z]+$/.test(url.pathname)) {\n"
         "    event.respondWith(caches.open(kept).then(function(cache) {\n"
         "      return cache.match(request).then(function(found) { return found || fetch(request); });\n"
         "    }));\n"
         "    return;\n"
         "  }\n"
         "  var page = request.mode === 'navigate';\n"
         "  event.respondWith(fetch(request).then(function(response) {\n"
         "    if (!page && response.status === 200 && /\\.000$/.test(url.pathname)) {\n"
         "      var copy = response.clone();\n"
         "      caches.open(kept).then(function(cache) { return cache.put(request, copy); });\n"
         "    }\n"
         "    return response;\n"
         "  }, function(error) {\n"
         "    return caches.open(kept).then(function(cache) {\n"
         "      return cache.match(request, {ignoreSearch: page}).then(function(found) {\n"
         "        if (found) return found;\n"
         "        throw error;\n"
         "      });\n"
         "    });\n"
         "  }));\n"
         "});\n";
}

std::string manifest(const std::string& title) {
  return "{\n"
         "  \"name\": " + quotejson(title) + ",\n"
         "  \"short_name\": " + quotejson(title) + ",\n"
         "  \"start_url\": \"./\",\n"
         "  \"scope\": \"./\",\n"
         "  \"display\": \"standalone\",\n"
         "  \"background_color\": \"#000000\",\n"
         "  \"theme_color\": \"#000000\",\n"
         "  \"icons\": [\n"
         "    {\"src\": \"favicon.svg\", \"sizes\": \"any\", \"type\": \"image/svg+xml\"},\n"
         "    {\"src\": \"" + std::string(touchiconname) + "\", \"sizes\": \"180x180\", \"type\": \"image/png\"}\n"
         "  ]\n"
         "}\n";
}

}  // namespace tools::page
