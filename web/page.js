// The page around the show (emscripten's --pre-js): it checks for
// WebAssembly, fetches the picture while the program loads, fits the canvas
// to the window, and hands keys, clicks and taps to the program.
var afzPage = (function() {
  var screen = /** @type {!HTMLCanvasElement} */ (document.getElementById('screen'));
  var words = document.getElementById('words');
  var message = document.getElementById('message');

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    message.textContent = 'This page shows a program that needs a browser with WebAssembly.';
    message.hidden = false;
    screen.hidden = true;
    throw new Error('no WebAssembly in this browser');
  }

  // A sound picture takes at most 640 x 480 codes of two bytes after its
  // 128-byte header (600 KiB); past this much the page stops reading, so that
  // a huge file cannot grow the tab's memory.
  var limit = 4 * 1024 * 1024;
  var picture = {bytes: null, note: ''};
  var name = new URLSearchParams(location.search).get('picture') || 'af-zirud.000';

  // Only a path on this site: no scheme, no host of its own.
  function refused(path) {
    if (/^[a-z][a-z0-9+.-]*:/i.test(path) || /^[\\/][\\/]/.test(path) || path.indexOf('\\') >= 0) return true;
    try {
      return new URL(path, document.baseURI).origin !== location.origin;
    } catch (e) {
      return true;
    }
  }

  function readlimited(response) {
    var reader = response.body.getReader(), chunks = [], total = 0;
    function done(cut) {
      var bytes = new Uint8Array(total), at = 0;
      chunks.forEach(function(chunk) {
        bytes.set(chunk, at);
        at += chunk.length;
      });
      picture.bytes = bytes;
      if (cut) picture.note = name + ': larger than ' + (limit >> 20) + ' MiB, read up to there only';
    }
    function next() {
      return reader.read().then(function(part) {
        if (part.done) return done(false);
        var room = limit - total;
        if (part.value.length > room) {
          chunks.push(part.value.subarray(0, room));
          total = limit;
          reader.cancel();
          return done(true);
        }
        chunks.push(part.value);
        total += part.value.length;
        return next();
      });
    }
    return next();
  }

  function fetchpicture() {
    if (refused(name)) {
      picture.note = 'Picture "' + name + '" refused: only a path on this site is read';
      return Promise.resolve();
    }
    return fetch(name, {credentials: 'same-origin'})
        .then(function(response) {
          if (response.ok) return readlimited(response);
          picture.note = name + ': HTTP ' + response.status + (response.statusText ? ' ' + response.statusText : '');
        })
        .catch(function(error) {
          picture.bytes = null;
          picture.note = name + ': not fetched (' + error.message + ')';
        });
  }

  var fetched = fetchpicture();
  Module['preRun'] = [function() {
    addRunDependency('picture');
    fetched.then(function() {
      removeRunDependency('picture');
    });
  }];

  // The largest whole number of device pixels a screen pixel that fits; a
  // window smaller than the screen (a phone) gets it shrunk to fit.
  function fit() {
    var ratio = window.devicePixelRatio || 1;
    var room = Math.min(innerWidth * ratio / screen.width, innerHeight * ratio / screen.height);
    var scale = room >= 1 ? Math.floor(room) : room;
    screen.style.width = screen.width * scale / ratio + 'px';
    screen.style.height = screen.height * scale / ratio + 'px';
  }
  addEventListener('resize', fit);
  fit();

  // A context that skips the compositor's extra copy: the show redraws a few
  // rows at a time, and this halves the browser's work for each.
  var context = screen.getContext('2d', {alpha: false, desynchronized: true});

  // The rows y to y + h of the screen, of which the box from x, w wide, is
  // put; an empty box only sets the canvas's size.
  function present(heap, rgba, width, height, x, y, w, h) {
    if (screen.width !== width || screen.height !== height) {
      screen.width = width;
      screen.height = height;
      fit();
    }
    if (w === 0 || h === 0) return;
    var rows = new Uint8ClampedArray(heap.buffer, rgba + y * width * 4, h * width * 4);
    context.putImageData(new ImageData(rows, width, h), 0, y, x, 0, w, h);
  }

  function togglefullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (document.documentElement.requestFullscreen) {
      // Refused inside a frame that does not allow it; the page stays as it is.
      document.documentElement.requestFullscreen().catch(function() {});
    }
  }

  // KeyboardEvent.code and the key's text, written where the program reads
  // them (32 bytes each).
  document.addEventListener('keydown', function(event) {
    if (event.isComposing || !runtimeInitialized) return;
    var buffer = _afz_keybuffer();
    if (!buffer) return;
    stringToUTF8(event.code, buffer, 32);
    stringToUTF8(Array.from(event.key).length === 1 ? event.key : '', buffer + 32, 32);
    if (_afz_key(event.shiftKey, event.ctrlKey, event.altKey)) event.preventDefault();
  });
  screen.addEventListener('click', function() {
    if (runtimeInitialized && _afz_keybuffer()) _afz_click();
  });
  screen.addEventListener('dblclick', togglefullscreen);

  return {
    picture: picture,
    present: present,
    togglefullscreen: togglefullscreen,
    settext: function(text) {
      words.textContent = text;
    },
    setlabel: function(text) {
      screen.setAttribute('aria-label', text);
    },
  };
})();
