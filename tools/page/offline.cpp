#include "tools/page/offline.h"

#include "tools/page/text.h"

namespace tools::page {
namespace {

// The worker, its build's name and files filled in. One cache a build: at
// install each file is fetched past the browser's cache and taken only when
// its digest is the one this build wrote, and only once all are (so that a
// site rewritten while the worker installs, or a file cut short, keeps
// nothing); the others are removed once it is in charge. A page's build is
// decided once, when its document comes, and its files are that build's for
// the rest of its life: the kept ones where its document is the kept
// index.html (from the network or, with the network off, the cache), the
// network's alone where it is another build's (a new build the worker does
// not know yet), never the kept file for a page of another build. Which
// build a page is goes in the cache beside the files, for a worker that was
// stopped and started again meanwhile, and goes with them. Only a picture
// named in the address is kept as it comes, a file by itself.
constexpr char worker[] = R"js('use strict';
var kept = 'af-zirud-@VERSION@';
var digests = {@DIGESTS@};
var files = Object.keys(digests);
var builds = {};
function digest(response) {
  return response.clone().arrayBuffer().then(function(bytes) {
    return crypto.subtle.digest('SHA-256', bytes);
  }).then(function(sum) {
    return Array.from(new Uint8Array(sum).slice(0, 8), function(b) { return (b + 256).toString(16).slice(1); }).join('');
  });
}
self.addEventListener('install', function(event) {
  event.waitUntil(Promise.all(files.map(function(name) {
    return fetch(new Request(name, {cache: 'reload'})).then(function(response) {
      if (!response.ok) throw new Error(name + ': HTTP ' + response.status);
      return digest(response).then(function(sum) {
        if (sum !== digests[name]) throw new Error(name + ': not this build\'s');
        return response;
      });
    });
  })).then(function(responses) {
    return caches.open(kept).then(function(cache) {
      return Promise.all(files.map(function(name, i) { return cache.put(name, responses[i]); }));
    });
  }).then(function() { return self.skipWaiting(); }));
});
self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('af-zirud-') === 0 && name !== kept;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});
var marks = '.af-zirud-page/';
function mark(id) {
  return new URL(marks + encodeURIComponent(id), self.registration.scope).href;
}
function record(id, build) {
  return caches.open(kept).then(function(cache) {
    return cache.put(mark(id), new Response(build)).then(function() {
      return Promise.all([cache.keys(), self.clients.matchAll({includeUncontrolled: true})]);
    }).then(function(found) {
      var live = found[1].map(function(client) { return mark(client.id); }).concat([mark(id)]);
      return Promise.all(found[0].filter(function(key) {
        return key.url.indexOf(marks) >= 0 && live.indexOf(key.url) < 0;
      }).map(function(key) { return cache.delete(key); }));
    });
  });
}
function buildof(id) {
  if (!builds[id]) builds[id] = caches.open(kept).then(function(cache) { return cache.match(mark(id)); })
      .then(function(found) { return found ? found.text() : ''; });
  return builds[id];
}
function nameof(url) {
  var scope = new URL(self.registration.scope).pathname;
  if (url.pathname.indexOf(scope) !== 0) return '';
  var name = url.pathname.slice(scope.length);
  return name === '' || name === 'index.html' ? './' : name;
}
function navigate(event) {
  var request = event.request, id = event.resultingClientId;
  var page = nameof(new URL(request.url)) === './';
  var build = fetch(request).then(function(response) {
    var same = page && response.ok && !response.redirected;
    return (same ? digest(response) : Promise.resolve('')).then(function(sum) {
      return {response: response, build: sum === digests['./'] ? kept : ''};
    });
  }, function(error) {
    return caches.open(kept).then(function(cache) { return cache.match('./'); }).then(function(found) {
      if (!found || !page) throw error;
      return {response: found, build: kept};
    });
  });
  if (id) {
    builds[id] = build.then(function(got) { return got.build; }, function() { return ''; });
    event.waitUntil(builds[id].then(function(sum) { return record(id, sum); }).catch(function() {}));
  }
  return build.then(function(got) { return got.response; });
}
function serve(event, name) {
  return buildof(event.clientId).then(function(build) {
    if (build !== kept) return fetch(event.request);
    return caches.open(kept).then(function(cache) { return cache.match(name); }).then(function(found) {
      return found || fetch(event.request);
    });
  });
}
self.addEventListener('fetch', function(event) {
  var request = event.request, url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  if (request.mode === 'navigate') return event.respondWith(navigate(event));
  var name = url.search ? '' : nameof(url);
  if (Object.prototype.hasOwnProperty.call(digests, name) && name !== './') return event.respondWith(serve(event, name));
  if (!/\.000$/.test(url.pathname)) return;
  event.respondWith(fetch(request).then(function(response) {
    if (response.status === 200) {
      var copy = response.clone();
      caches.open(kept).then(function(cache) { return cache.put(request, copy); });
    }
    return response;
  }, function(error) {
    return caches.open(kept).then(function(cache) { return cache.match(request); }).then(function(found) {
      if (found) return found;
      throw error;
    });
  }));
});
)js";

}  // namespace

std::string serviceworker(const std::vector<Kept>& kept, const std::string& version) {
  std::string list;
  for (const Kept& file : kept)
    list += (list.empty() ? "" : ", ") + quotejson(file.name == "index.html" ? "./" : file.name) + ": " +
            quotejson(file.digest);
  std::string text = worker;
  replaceonce(text, "@VERSION@", version);
  replaceonce(text, "@DIGESTS@", list);
  return text;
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
         "    {\"src\": \"" + std::string(touchiconname) + "\", \"sizes\": \"180x180\", \"type\": \"image/png\"},\n"
         "    {\"src\": \"" + std::string(appiconname) + "\", \"sizes\": \"192x192\", \"type\": \"image/png\"},\n"
         "    {\"src\": \"" + std::string(splashiconname) + "\", \"sizes\": \"512x512\", \"type\": \"image/png\"}\n"
         "  ]\n"
         "}\n";
}

}  // namespace tools::page
