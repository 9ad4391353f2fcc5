// The page around the show (emscripten's --pre-js): it checks for
// WebAssembly, streams the picture to the program as it downloads, fits the
// screen to the window, and hands keys, clicks and taps to the program.
//
// The same script serves the folder page (index.html beside af-zirud.js,
// af-zirud.wasm and af-zirud.000, fetched from the site; the picture tool
// names the script and the WebAssembly by their content's hash, the
// WebAssembly's name in the script element's data-wasm) and the one-file page
// that `af-zirud-picture page --single` writes, which carries the WebAssembly
// and the picture as base64 in elements #afz-wasm and #afz-picture.
var afzPage = (function() {
  var main = document.querySelector('main');
  var room = document.getElementById('room');
  var tube = document.getElementById('tube');
  var screen = /** @type {!HTMLCanvasElement} */ (document.getElementById('screen'));
  var band = /** @type {!HTMLCanvasElement} */ (document.getElementById('band'));
  var words = document.getElementById('words');
  var message = document.getElementById('message');
  var status = document.getElementById('status');
  var start = document.getElementById('start');
  var wasm = document.getElementById('afz-wasm');
  var embedded = document.getElementById('afz-picture');
  var script = document.currentScript;
  var wasmname = (script && script.getAttribute('data-wasm')) || 'af-zirud.wasm';
  // Only the page's own script's errors count (below), and its WebAssembly
  // lies beside it.
  var ownsource = (script && script.src) || location.href;
  // The WebAssembly is compiled as it comes, by the browser's own threads
  // while this script sets up the page: asked for before anything else here
  // (index.html's preload has it on its way already), not after the page's
  // set-up as the program's runtime would. The one-file page carries it.
  // The instantiation reads its imports once the module is compiled, after
  // this script has run: the runtime's are put in `imports` by then
  // (instantiateWasm, which the runtime calls as this script ends).
  var wasmurl = !wasm && location.protocol !== 'file:' ? new URL(wasmname, ownsource).href : '';
  var imports = {};
  var instantiating = wasmurl && typeof WebAssembly === 'object' &&
      typeof WebAssembly['instantiateStreaming'] === 'function' ?
      WebAssembly['instantiateStreaming'](fetch(wasmurl, {credentials: 'same-origin'}), imports) : null;
  if (instantiating) {
    instantiating.catch(function() {});  // taken up below, when the runtime asks for the program
    Module['instantiateWasm'] = function(runtime, receive) {
      for (var name in runtime) imports[name] = runtime[name];
      instantiating
          .catch(function() {
            // Not compilable as it came (a site that serves it under another
            // type than application/wasm): compiled from its bytes.
            return fetch(wasmurl, {credentials: 'same-origin'}).then(function(response) {
              if (!response.ok) throw new Error('HTTP ' + response.status + ' for ' + wasmname);
              return response.arrayBuffer();
            }).then(function(bytes) {
              return WebAssembly.instantiate(bytes, imports);
            });
          })
          // What the program does once it runs is not the WebAssembly's loading.
          .then(function(made) {
            receive(made['instance'], made['module']);
          }, abort);
      return {};  // the exports come with receive
    };
  }
  // How much of the room a phone's whole-number scale must fill (fit, below).
  var fillsenough = 0.95;

  // Says in the page why the show cannot run here, under the still picture
  // and the dedication that stand in the show's place (page.css's .still).
  function say(text) {
    message.textContent = text;
    message.hidden = false;
    main.classList.add('still');
    fit();
  }
  // The same, and runs nothing more: the error thrown is this one, told.
  var told = false;
  function stop(text) {
    say(text);
    told = true;
    throw new Error(text);
  }

  // What went wrong once the page runs, said where a visitor sees it and with
  // what the site must allow: a policy that refuses the WebAssembly (seen as
  // its violation report, before the compile fails), a WebAssembly that does
  // not come or does not compile, a script error.
  var refusedwasm = false;
  document.addEventListener('securitypolicyviolation', function(event) {
    if (event.blockedURI === 'wasm-eval' || /wasm/.test(event.sample || '')) refusedwasm = true;
  });
  function fail(text) {
    if (told) return;
    told = true;
    say(text);
  }
  Module['onAbort'] = function(what) {
    var reason = String(what);
    if (refusedwasm || /wasm-unsafe-eval|Content.Security.Policy|CSP/i.test(reason))
      fail('The show cannot run here: the site\'s Content-Security-Policy refuses its WebAssembly. The site must ' +
           'allow it with \'wasm-unsafe-eval\' in script-src (script-src \'self\' \'wasm-unsafe-eval\').');
    else
      fail('The show cannot run here: its WebAssembly (' + wasmname + ') did not load or compile (' + reason +
           '). The site must serve the page\'s files whole and unchanged, the .wasm as application/wasm.');
  };
  // Only the page's own script's errors: not an extension's, nor another
  // script's that a site put beside it.
  addEventListener('error', function(event) {
    if (event.filename !== ownsource) return;
    fail('The show stopped on a script error: ' + event.message + (event.filename ? ' (' + event.filename + ':' +
         event.lineno + ')' : '') + '. The site must serve the page\'s files whole and unchanged.');
  });
  Module['locateFile'] = function(path, prefix) {
    return /\.wasm$/.test(path) ? prefix + wasmname : prefix + path;
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function')
    stop('This page shows a program that needs a browser with WebAssembly.');
  // A page opened as a file may not read the files beside it: the browser
  // refuses the fetch of the program and of the picture alike.
  if (!wasm && location.protocol === 'file:')
    stop('This page has to come from a web server: a browser does not let a page opened from disk read the ' +
         'files beside it. Put this folder on a web site, or serve it from here: in this folder run ' +
         '"python3 -m http.server --bind 127.0.0.1" and open http://127.0.0.1:8000/ . For a page that opens from disk or travels ' +
         'in a message, make the one-file page: af-zirud-picture page --single PICTURE af-zirud.html');

  function frombase64(text) {
    var binary = atob(text.replace(/\s+/g, ''));
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }
  if (wasm) Module['wasmBinary'] = frombase64(wasm.textContent);

  // The picture as it arrives, read by the program through browserpage.h.
  // A sound picture takes at most 640 x 480 codes of two bytes after its
  // 128-byte header (600 KiB); past this much the page stops reading, so that
  // an endless answer cannot keep the show painting for ever.
  var limit = 4 * 1024 * 1024;
  // Problems, numbered as browserpage.h's Problem.
  var missing = 1, refusal = 2, failed = 3, cut = 4, abandoned = 5;
  var asked = wasm ? null : new URLSearchParams(location.search).get('picture');
  var name = asked || 'af-zirud.000';
  // The name as the page says it, on the show's text screen and in its lines:
  // printable ASCII as it is, anything else (a control character, a NUL, a
  // letter the text screen's code page would draw as another) as its URL
  // escape, and no longer than a line.
  var shownname = (function() {
    var text = name.replace(/[^\x20-\x7e]/g, function(c) {
      try {
        return encodeURIComponent(c);
      } catch (e) {
        return '%3F';  // half of a pair that a name cannot hold alone
      }
    });
    return text.length > 60 ? text.slice(0, 59) + '...' : text;
  })();
  var chunks = [], offset = 0, received = 0, total = 0;
  var answered = false, nofile = false, ended = false, drained = false, reader = null;
  var picture = {problem: 0, note: ''};
  // A stall is counted once the picture's first bytes have come: progress is
  // a kilobyte, and a picture that brings less than that in waitafterms (two
  // thirds of a kilobyte a second; the sample's 138 KiB would take over three
  // minutes) stalls as surely as one that brings nothing. Before the first
  // bytes only a wait that no slow network reaches is one: a request on a
  // link with a 2 s round trip (a phone's slow 3G) takes one for TCP, up to
  // two for TLS and one for the answer, so its first bytes come within 8 s;
  // firstbytesms allows that and a busy server's time on top.
  // progressat is when the last kilobyte was complete, and progressed how
  // much had come by then.
  var progressbytes = 1024, firstbytesms = 12000, progressat = performance.now(), progressed = 0;
  var askedat = performance.now();

  function arrive(bytes) {
    var room = limit - received;
    var over = bytes.length > room;
    if (over) bytes = bytes.subarray(0, room);
    if (bytes.length > 0) chunks.push(bytes);
    received += bytes.length;
    if (received - progressed >= progressbytes) {
      progressat = performance.now();
      progressed = received;
    }
    // Exactly 4 MiB is a whole picture; a byte beyond is one cut there.
    if (over) finish(cut, shownname + ': larger than ' + (limit >> 20) + ' MiB, read up to there only');
    wake();
  }

  function finish(problem, note) {
    if (ended) return;
    ended = true;
    if (!answered) nofile = true;
    answered = true;
    picture.problem = problem;
    picture.note = note;
    if (reader) reader.cancel().catch(function() {});
    // What went wrong is said at once, not only under the credits after a key.
    if (problem !== 0 && problem !== abandoned) sayfailure = note + '. The show goes on without the picture.';
    showline();
    wake();
  }

  // The program waiting for the picture (picture.wait) goes on as soon as
  // the fetch has news for it (bytes, or the end), but once a frame at most,
  // as its screen changes at most once a frame: news sooner than that after
  // its last wait is taken up when this wait's time is over.
  var waking = null, wokenat = -Infinity;
  function wake() {
    if (!waking || performance.now() - wokenat < waking.ms) return;
    try {
      waking.resume();
    } catch (error) {
      // The program's own failure, thrown where the page's error handler sees
      // it rather than into the fetch's promise.
      setTimeout(function() {
        throw error;
      });
    }
  }
  // Hands the thread back until the fetch has news or `ms` have passed.
  picture.wait = function(ms, resume) {
    var timer = setTimeout(function() {
      waking.resume();
    }, ms);
    waking = {ms: ms, resume: function() {
      clearTimeout(timer);
      waking = null;
      wokenat = performance.now();
      resume();
    }};
  };
  picture.state = function() {
    return nofile ? 2 : answered ? 1 : 0;
  };
  // Up to `size` of the bytes that came, copied to heap[to]; 0 when none came
  // yet, -1 when none will come any more.
  picture.read = function(heap, to, size) {
    if (chunks.length === 0) {
      if (ended) drained = true;
      return ended ? -1 : 0;
    }
    var chunk = chunks[0], count = Math.min(size, chunk.length - offset);
    heap.set(chunk.subarray(offset, offset + count), to);
    offset += count;
    if (offset === chunk.length) {
      chunks.shift();
      offset = 0;
    }
    return count;
  };
  picture.abandon = function() {
    finish(abandoned, shownname + ': ' + (answered ? trickle() : 'the site did not answer') + '; a key ended the wait');
  };
  function kib(bytes) {
    return Math.round(bytes / 1024) + ' KiB';
  }
  // What came of the picture before and since it stalled.
  function trickle() {
    var since = received - progressed;
    return (since === 0 ? 'nothing more came after ' : 'only ' + since + ' bytes more came after ') + kib(progressed);
  }

  // Only a path on this site: no scheme, no host of its own, and nothing a
  // name does not hold (a control character or a NUL, which a site would
  // take as another name or the end of one).
  function refused(path) {
    if (/[\x00-\x1f\x7f-\x9f]/.test(path)) return 'a name holds no control characters';
    if (/^[a-z][a-z0-9+.-]*:/i.test(path) || /^[\\/][\\/]/.test(path) || path.indexOf('\\') >= 0)
      return 'only a path on this site is read';
    try {
      return new URL(path, document.baseURI).origin !== location.origin ? 'only a path on this site is read' : '';
    } catch (e) {
      return 'only a path on this site is read';
    }
  }

  function pump() {
    return reader.read().then(function(part) {
      if (ended) return;
      if (part.done) return finish(0, '');
      arrive(part.value);
      return pump();
    });
  }

  function fetchpicture() {
    // The page's own picture's name needs no check; a name from the address
    // does.
    var why = asked ? refused(name) : '';
    if (why) return finish(refusal, 'Picture "' + shownname + '" refused: ' + why);
    // The page's own picture, beside it, is asked for by index.html itself
    // (a preload, which the fetch takes up), as early as the script. A name
    // from the address is asked for in same-origin mode: one on this site
    // that redirects to another is refused by the browser, before anything
    // of the other site is read. cache no-cache: a kept copy is asked after
    // each time (revalidated), so that a picture replaced on the site shows
    // at the next visit.
    var own = !asked;
    fetch(name, own ? {credentials: 'same-origin', cache: 'no-cache'} :
                      {credentials: 'same-origin', mode: 'same-origin', cache: 'no-cache'})
        .then(function(response) {
          if (ended) return;
          if (response.redirected && new URL(response.url).origin !== location.origin)
            return finish(refusal, 'Picture "' + shownname + '" refused: only a path on this site is read');
          if (!response.ok) {
            var kind = response.status === 404 || response.status === 410 ? missing :
                response.status === 401 || response.status === 403 ? refusal : failed;
            return finish(kind, shownname + ': HTTP ' + response.status +
                          (response.statusText ? ' ' + response.statusText : ''));
          }
          // A page or a text where the picture should be (a site that answers
          // every name with its own page) is no picture, whatever its bytes.
          var type = (response.headers.get('Content-Type') || '').toLowerCase();
          if (/^text\//.test(type) || /html|xml|json/.test(type))
            return finish(missing, shownname + ': the site answered with ' + type.split(';')[0] + ', not a picture file');
          answered = true;
          progressat = performance.now();
          // The size the site gives, where it is the picture's own (not that
          // of a compressed answer).
          if (!response.headers.get('Content-Encoding')) total = Number(response.headers.get('Content-Length')) || 0;
          if (!response.body) return finish(0, '');
          reader = response.body.getReader();
          return pump();
        })
        .catch(function(error) {
          finish(failed, shownname + ': ' + (answered ? 'cut off' : 'not fetched') + ' (' + error.message + ')');
        });
  }

  // The line under the screen while the picture comes: how much has come
  // when it takes long, that it stalls (with what ends the wait) once it
  // does, what went wrong at once, and that the show is still painting when
  // a key waits for it. A key ends a stalled wait only from the moment that
  // line is up (waitsaidat, which the program asks for), not before, as a
  // key while DOS reads a file is the program's. Looked at four times a
  // second, each line is up within a quarter of a second of its moment.
  var waitafterms = 1500, watchms = 250, progressafterms = 1000, keywaitms = 2000, waitsaidat = -1;
  var sayfailure = '', keyat = -1, showended = false;
  picture.waitsaid = function() {
    return waitsaidat;
  };
  function stalled(now) {
    if (ended) return false;
    return received > 0 ? now - progressat >= waitafterms : now - askedat >= firstbytesms;
  }
  function showline() {
    var now = performance.now(), text = '';
    var waiting = stalled(now);
    if (waiting && waitsaidat < 0) waitsaidat = now;
    if (!waiting) waitsaidat = -1;
    if (showended) {
      text = '';
    } else if (keyat >= 0 && !drained && now - keyat >= keywaitms) {
      text = 'The show is still painting the picture: your key ends it once the picture is painted.';
    } else if (sayfailure) {
      text = sayfailure;
    } else if (waiting) {
      var seconds = Math.floor((now - (received > 0 ? progressat : askedat)) / 1000);
      text = (received > 0 ? 'Waiting for the rest of the picture: ' + kib(progressed) + ' came, then ' +
              (received === progressed ? 'nothing' : 'only ' + (received - progressed) + ' bytes') +
              ' in ' + seconds + ' s.' :
              'Waiting for the picture "' + shownname + '": no answer for ' + seconds + ' s.') +
          ' A key or a tap goes on without it.';
    } else if (!ended && now - askedat >= progressafterms) {
      text = 'the picture is coming: ' + Math.floor(received / 1024) + (total ? ' of ' + kib(total) : ' KiB');
    }
    status.hidden = text === '';
    if (status.textContent !== text) status.textContent = text;
  }
  // A key (or a tap) the show took while it paints.
  function keytaken() {
    if (keyat < 0 && !drained) keyat = performance.now();
  }

  if (embedded) {
    answered = true;
    arrive(frombase64(embedded.textContent));
    finish(0, '');
  } else {
    fetchpicture();
  }
  var watch = setInterval(function() {
    showline();
    if (showended || (drained && !sayfailure)) clearInterval(watch);
  }, watchms);

  // The screen's size in the room page.css gives it: on a screen that holds
  // 640x480 CSS pixels, the largest whole number of device pixels a screen
  // pixel that fits; on a smaller one (a phone), that whole number where it
  // fills at least 95% of the room, else the room exactly. page.css sets
  // the same where CSS can tell, so that the box does not move now.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var width = room.clientWidth, height = room.clientHeight;
    var cssroom = Math.min(width / screen.width, height / screen.height);
    var whole = Math.floor(cssroom * ratio);
    var scale = cssroom >= 1 || (whole >= 1 && whole / ratio >= fillsenough * cssroom) ? whole / ratio : cssroom;
    tube.style.width = screen.width * scale + 'px';
    tube.style.height = screen.height * scale + 'px';
  }
  addEventListener('resize', fit);
  // Measured in the browser's next frame, where it lays the page out anyway,
  // and before it paints: read now, the sizes would make it lay out the page
  // and its text at once, in the script that starts the program.
  requestAnimationFrame(fit);

  // Under reduced motion the show waits for a gesture, the page's own (not a
  // keystroke for the show): a key, a click or a tap anywhere, or the button.
  var waiting = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  function begin() {
    if (!waiting) return;
    waiting = false;
    main.classList.add('started');
    removeRunDependency('afz-start');
  }
  if (waiting) {
    Module['preRun'] = [function() {
      if (waiting) addRunDependency('afz-start');
    }];
    start.addEventListener('click', function(event) {
      event.stopPropagation();
      begin();
    });
  } else {
    main.classList.add('started');
  }

  // Contexts that skip the compositor's extra copy (desynchronized) and keep
  // their pixels in memory rather than on the GPU (willReadFrequently): the
  // show redraws a few rows at a time, and in bench/web.sh the first halves
  // the browser's work for each, the two together take a tenth more off.
  // Quoted, so that the Closure compiler keeps the names it does not know.
  var options = {'alpha': false, 'desynchronized': true, 'willReadFrequently': true};
  var context = screen.getContext('2d', options), bandcontext = band.getContext('2d', options);
  // The rows 457-469 that the dedication redraws ten times a second
  // (show/dedication.cpp's band) live on a canvas of their own laid over the
  // screen: for each step the browser then uploads and composites a layer of
  // 640x13 instead of the whole 640x480 screen.
  // page.css lays the band over them.
  var bandtop = 457, bandbottom = bandtop + band.height;

  // Rows y0 to y1 (exclusive) of the box from x, w wide, onto `target`, whose
  // row 0 is the screen's row `top`.
  function put(target, top, heap, rgba, width, x, y0, y1, w) {
    if (y1 <= y0) return;
    var rows = new Uint8ClampedArray(heap.buffer, rgba + y0 * width * 4, (y1 - y0) * width * 4);
    target.putImageData(new ImageData(rows, width, y1 - y0), 0, y0 - top, x, 0, w, y1 - y0);
  }

  // The box at (x, y), w x h, of the 640x480 RGBA screen at heap[rgba].
  function present(heap, rgba, x, y, w, h) {
    var width = screen.width, end = y + h;
    put(context, 0, heap, rgba, width, x, y, Math.min(end, bandtop), w);
    put(bandcontext, bandtop, heap, rgba, width, x, Math.max(y, bandtop), Math.min(end, bandbottom), w);
    put(context, 0, heap, rgba, width, x, Math.max(y, bandbottom), end, w);
  }

  function togglefullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      // Refused inside a frame that does not allow it; the page stays as it is.
      document.documentElement.requestFullscreen().catch(function() {});
    }
  }

  // The browser's own keys, left to the browser and not the show's: every
  // key with Meta (Cmd); Ctrl or Alt with a letter, a digit or a function key
  // (print, save, bookmarks, history, the address bar, tabs, menus, the
  // developer tools...), but for the show's own break, Ctrl+C; help, find,
  // reload, the address bar, caret browsing and the developer tools (F1, F3,
  // F5-F7, F12); zoom, tabs and scrolling with Ctrl; back and forward. A
  // letter typed with AltGr (Ctrl+Alt on Windows) is text, the show's.
  var browserfkeys = ['F1', 'F3', 'F5', 'F6', 'F7', 'F12'];
  var ctrlcodes = ['Equal', 'Minus', 'NumpadAdd', 'NumpadSubtract', 'PageUp', 'PageDown', 'Tab', 'Delete'];
  var browsercodes = ['BrowserBack', 'BrowserForward', 'BrowserRefresh'];
  function browserkey(event) {
    var code = event.code;
    if (event.metaKey || browserfkeys.indexOf(code) >= 0 || browsercodes.indexOf(code) >= 0) return true;
    var letter = /^Key[A-Z]$/.test(code), digit = /^(Digit|Numpad)[0-9]$/.test(code), fkey = /^F[0-9]+$/.test(code);
    if (event.ctrlKey && event.altKey && event.getModifierState && event.getModifierState('AltGraph')) return false;
    if (event.altKey && !event.ctrlKey && (code === 'ArrowLeft' || code === 'ArrowRight' || code === 'Home'))
      return true;
    if (!event.ctrlKey && !event.altKey) return false;
    if (event.ctrlKey && !event.altKey && !event.shiftKey && code === 'KeyC') return false;
    return letter || digit || fkey || (event.ctrlKey && (ctrlcodes.indexOf(code) >= 0 || event.key === '+' ||
                                                         event.key === '-'));
  }

  // KeyboardEvent.code and the key's text, written where the program reads
  // them (32 bytes each).
  document.addEventListener('keydown', function(event) {
    if (event.isComposing || browserkey(event)) return;
    if (waiting) {
      // Tab moves to the button and on, as on any page; Enter or Space there
      // are the button's own.
      if (event.code === 'Tab' || (event.target === start && (event.code === 'Enter' || event.code === 'Space'))) return;
      event.preventDefault();
      return begin();
    }
    if (!runtimeInitialized) return;
    var buffer = _afz_keybuffer();
    if (!buffer) return;
    stringToUTF8(event.code, buffer, 32);
    stringToUTF8(Array.from(event.key).length === 1 ? event.key : '', buffer + 32, 32);
    if (_afz_key(event.shiftKey, event.ctrlKey, event.altKey)) {
      event.preventDefault();
      keytaken();
    }
  });
  // A click or a tap on the screen or on the black around it.
  document.addEventListener('click', function(event) {
    if (waiting) return begin();
    if (event.target instanceof Element && event.target.closest('a, button, #message')) return;
    if (runtimeInitialized && _afz_keybuffer()) {
      _afz_click();
      keytaken();
    }
  });
  tube.addEventListener('dblclick', togglefullscreen);

  // The folder page keeps its files for a visit with the network off, by the
  // service worker the picture tool writes beside it; registered once the
  // page has loaded, so that it takes nothing from the show's start.
  var offline = script && script.getAttribute('data-offline');
  if (offline && navigator.serviceWorker && location.protocol !== 'file:') {
    addEventListener('load', function() {
      navigator.serviceWorker.register(offline).catch(function() {});
    });
  }

  return {
    picture: picture,
    present: present,
    togglefullscreen: togglefullscreen,
    settext: function(text) {
      words.textContent = text;
      // The show is over: what a test or a screen reader may look for; the
      // line that says how to end it goes.
      tube.setAttribute('data-ended', '');
      main.classList.add('ended');
      showended = true;
      showline();
    },
  };
})();
