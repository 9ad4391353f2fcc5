// The page's side of platform/hosts/browser/browserpage.h.
mergeInto(LibraryManager.library, {
  afz_present: function(rgba, x, y, w, h) {
    afzPage.present(HEAPU8, rgba, x, y, w, h);
  },
  afz_settext: function(utf8) {
    afzPage.settext(UTF8ToString(utf8));
  },
  // The canvas keeps the memorial's name that the page gives it: the
  // dedication the program would name it by is the page's text already, and
  // a screen reader would say it twice.
  afz_setlabel: function(utf8) {},
  afz_togglefullscreen: function() {
    afzPage.togglefullscreen();
  },
  afz_picturestate: function() {
    return afzPage.picture.state();
  },
  afz_pictureread: function(to, size) {
    return afzPage.picture.read(HEAPU8, to, size);
  },
  afz_pictureproblem: function() {
    return afzPage.picture.problem;
  },
  afz_picturenote: function(to, size) {
    stringToUTF8(afzPage.picture.note, to, size);
  },
  afz_picturewaitsaid: function() {
    return afzPage.picture.waitsaid();
  },
  // Sleeps (under ASYNCIFY, as emscripten_sleep) until the picture's fetch
  // has news or `ms` have passed.
  afz_picturewait: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      afzPage.picture.wait(ms, wakeUp);
    });
  },
  afz_pictureabandon: function() {
    afzPage.picture.abandon();
  },
});
