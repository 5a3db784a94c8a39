// The canvas's pixels in a browser page. A phone's screen has three or more pixels a point, and a page
// whose every frame shades all of them cannot keep the display's rate on many GPUs (nor on a software
// renderer): the window (SDL) sees the device's pixel ratio lowered until the canvas holds at most
// Module.pagePixels pixels, and the browser scales the canvas onto the screen. 0 or unset: the device's.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    var ratio = (typeof devicePixelRatio == 'number' && devicePixelRatio) || 1.0;
    var limit = Module['pagePixels'] || 0;
    var canvas = Module['canvas'];
    if (limit > 0 && canvas && canvas.getBoundingClientRect) {
      var box = canvas.getBoundingClientRect();
      var points = box.width * box.height;
      if (points > 0 && points * ratio * ratio > limit) {
        ratio = Math.sqrt(limit / points);
      }
    }
    return ratio;
  }
});
