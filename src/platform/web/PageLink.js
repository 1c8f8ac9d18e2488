// The Worker's side of PageLink.h: what the program sends to the page that shows the window, and
// the input the page has posted, which waits in kovPage.events (Worker.pre.js) until the pump
// takes it. Pixels are copied out of the program's memory and handed over to the page whole.
mergeInto(LibraryManager.library, {
  kov_page_scale: function () {
    return kovPage.scale;
  },

  kov_page_less_motion: function () {
    return kovPage.lessMotion ? 1 : 0;
  },

  kov_send_picture: function (id, rgba, width, height) {
    const pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    postMessage({type: 'picture', id: id, width: width, height: height, pixels: pixels}, [pixels.buffer]);
  },

  kov_send_window: function (rgba, width, height) {
    const pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    postMessage({type: 'window', width: width, height: height, pixels: pixels}, [pixels.buffer]);
  },

  kov_send_put: function (id) {
    postMessage({type: 'put', id: id});
  },

  kov_send_hide: function () {
    postMessage({type: 'hide'});
  },

  kov_send_error: function (message, rgba, width, height) {
    const pixels = HEAPU8.slice(rgba, rgba + width * height * 4);
    postMessage({type: 'error', message: UTF8ToString(message), width: width, height: height, pixels: pixels}, [
      pixels.buffer,
    ]);
  },

  kov_send_ended: function () {
    postMessage({type: 'ended'});
  },

  // The text is not ended by a zero byte: it is read up to its size.
  kov_send_text: function (type, text, size) {
    postMessage({type: UTF8ToString(type), text: UTF8ToString(text, size)});
  },

  kov_yield_to_page: function () {
    return Asyncify.handleSleep(function (wakeUp) {
      kovPage.yieldToPage().then(function () {
        wakeUp();
      });
    });
  },

  kov_await_input: function (limitMs) {
    return Asyncify.handleSleep(function (wakeUp) {
      kovPage.awaitInput(limitMs).then(function () {
        wakeUp();
      });
    });
  },

  // The event is the page's array: its kind (as PageLink.cpp numbers them), then its values.
  kov_take_event: function (fields) {
    const event = kovPage.events.shift();
    if (event === undefined) {
      return 0;
    }
    HEAP32.set(event.slice(0, 5), fields >> 2);
    return 1;
  },
});
