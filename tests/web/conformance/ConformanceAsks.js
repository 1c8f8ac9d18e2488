// The conformance program's asks of the page that shows its windows (WebConformanceRow.cpp):
// each is posted to the page and waits, as the pump does, in the Worker's event loop until the
// page answers (ConformanceWorker.pre.js).
mergeInto(LibraryManager.library, {
  kov_test_display: function (rgba, width, height) {
    return Asyncify.handleSleep(function (wakeUp) {
      kovTest.ask({type: 'test-display', width: width, height: height}).then(function (answer) {
        HEAPU8.set(answer.pixels, rgba);
        wakeUp();
      });
    });
  },

  kov_test_type: function (characters) {
    const text = UTF8ToString(characters);
    return Asyncify.handleSleep(function (wakeUp) {
      kovTest.ask({type: 'test-input', input: {type: 'type', text: text}}).then(function () {
        wakeUp();
      });
    });
  },

  kov_test_click: function (x, y) {
    return Asyncify.handleSleep(function (wakeUp) {
      kovTest.ask({type: 'test-input', input: {type: 'click', x: x, y: y}}).then(function () {
        wakeUp();
      });
    });
  },

  kov_test_finished: function (status) {
    postMessage({type: 'test-finished', status: status});
  },
});
