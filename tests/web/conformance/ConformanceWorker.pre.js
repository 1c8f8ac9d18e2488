// The conformance program's side of its asks (ConformanceAsks.js): the page answers each in the
// order asked, with a "test-answer" message; every other message is the page's as usual
// (Worker.pre.js, which comes before this).
var kovTest = {
  waiting: [],

  ask: function (question) {
    return new Promise(function (resolve) {
      kovTest.waiting.push(resolve);
      postMessage(question);
    });
  },
};

(function () {
  const pageMessage = self.onmessage;
  self.onmessage = function (message) {
    if (message.data.type === 'test-answer') {
      kovTest.waiting.shift()(message.data);
    } else {
      pageMessage(message);
    }
  };
})();
