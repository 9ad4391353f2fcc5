// The page's side of platform/hosts/browserpage.h.
mergeInto(LibraryManager.library, {
  afz_present: function(rgba, width, height, x, y, w, h) {
    afzPage.present(HEAPU8, rgba, width, height, x, y, w, h);
  },
  afz_settext: function(utf8) {
    afzPage.settext(UTF8ToString(utf8));
  },
  afz_setlabel: function(utf8) {
    afzPage.setlabel(UTF8ToString(utf8));
  },
  afz_togglefullscreen: function() {
    afzPage.togglefullscreen();
  },
  afz_picturesize: function() {
    return afzPage.picture.bytes ? afzPage.picture.bytes.length : -1;
  },
  afz_picturecopy: function(to) {
    HEAPU8.set(afzPage.picture.bytes, to);
  },
  afz_picturenote: function(to, size) {
    stringToUTF8(afzPage.picture.note, to, size);
  },
});
