// Put before the page's own script when the page runs the conformance program in its Worker:
// answers the program's asks (what the canvas shows, or black while it is off the page; input,
// which the web tests' driver makes once it sees it in kovTestInputAsked, and then calls
// kovTestInputDone), keeps the program's output lines and its outcome, and keeps the page from
// ending the Worker as each of the program's windows closes.
globalThis.kovTestOutput = [];
globalThis.kovTestInputAsked = [];
globalThis.kovTestStatus = null;
{
  const PageWorker = globalThis.Worker;
  globalThis.Worker = class extends PageWorker {
    constructor(...args) {
      super(...args);
      globalThis.kovTestInputDone = () => {
        kovTestInputAsked.shift();
        this.postMessage({type: 'test-answer'});
      };
      // Listening before the page does, so that what is the test's never reaches the page.
      this.addEventListener('message', message => {
        const data = message.data;
        if (data.type === 'log') {
          kovTestOutput.push(data.text);
          return;
        }
        if (!['ended', 'test-display', 'test-input', 'test-finished'].includes(data.type)) {
          return;
        }
        message.stopImmediatePropagation();
        const canvas = document.getElementById('client');
        if (data.type === 'test-display') {
          const pixels = canvas.hidden
            ? new Uint8ClampedArray(data.width * data.height * 4)
            : canvas.getContext('2d').getImageData(0, 0, data.width, data.height).data;
          this.postMessage({type: 'test-answer', pixels: pixels}, [pixels.buffer]);
        } else if (data.type === 'test-input') {
          // The click where canvas pixel (x, y) is on the page, in CSS pixels of the viewport.
          const box = canvas.getBoundingClientRect();
          const input =
            data.input.type === 'click'
              ? {
                  type: 'click',
                  x: box.left + ((data.input.x + 0.5) * box.width) / canvas.width,
                  y: box.top + ((data.input.y + 0.5) * box.height) / canvas.height,
                }
              : data.input;
          kovTestInputAsked.push(input);
        } else if (data.type === 'test-finished') {
          kovTestStatus = data.status;
        }
      });
    }
  };
}
