// The Worker that runs the program, as the page drives it (site/page.js). The page posts "start"
// once, with its scale, whether the browser asks for less motion and the program's code, which
// it compiles while this Worker starts; "visible" when it is hidden or shown again; and "input"
// for each key and pointer event. The input waits in kovPage.events until the program's pump
// takes it (PageLink.js). The pump yields to this Worker's event loop through a message channel, which
// no browser delays the way it delays a chain of timeouts; while the page is hidden it waits
// until the page is shown again, so that a hidden page costs no work.
var kovPage = {
  scale: 1,
  lessMotion: false,
  visible: true,
  events: [],
  runtimeReady: false,
  // Resolves the pump's wait while the page is hidden; and a wait for input.
  onShown: null,
  onInput: null,
  tick: new MessageChannel(),
  tickDone: [],
  // The glue's own error lines while the program loads: logged once it runs, left out when it
  // cannot load at all, since the failure's one line then says why.
  loadingLines: [],
  aborted: false,

  // The program's code from the page, and the glue's request to instantiate it: whichever
  // comes second instantiates it.
  program: null,
  instantiate: null,

  instantiateWhenReady: function () {
    if (kovPage.program === null || kovPage.instantiate === null) {
      return;
    }
    const program = kovPage.program;
    const request = kovPage.instantiate;
    kovPage.instantiate = null;
    WebAssembly.instantiate(program, request.imports).then(
      function (instance) {
        request.receive(instance, program);
      },
      function (error) {
        kovPage.cannotLoad(error);
      },
    );
  },

  // The program cannot run at all (no memory for it, say): the page shows why, in one line; the
  // glue's lines about it say the same, and are left out.
  cannotLoad: function (what) {
    if (kovPage.aborted) {
      return;
    }
    kovPage.aborted = true;
    kovPage.loadingLines = [];
    postMessage({type: 'failed', message: String(what)});
  },

  yieldToPage: function () {
    return new Promise(function (resolve) {
      kovPage.tickDone.push(resolve);
      kovPage.tick.port1.postMessage(null);
    }).then(function () {
      if (!kovPage.visible) {
        return new Promise(function (resolve) {
          kovPage.onShown = resolve;
        });
      }
    });
  },

  awaitInput: function (limitMs) {
    return new Promise(function (resolve) {
      if (kovPage.events.length > 0) {
        resolve();
        return;
      }
      const timer = setTimeout(done, limitMs);
      kovPage.onInput = done;
      function done() {
        clearTimeout(timer);
        kovPage.onInput = null;
        resolve();
      }
    });
  },
};

kovPage.tick.port2.onmessage = function () {
  kovPage.tickDone.shift()();
};

self.onmessage = function (message) {
  const data = message.data;
  if (data.type === 'start') {
    kovPage.scale = data.scale;
    kovPage.lessMotion = data.lessMotion === true;
    kovPage.visible = data.visible;
    kovPage.program = data.program;
    kovPage.instantiateWhenReady();
  } else if (data.type === 'visible') {
    kovPage.visible = data.visible;
    if (kovPage.visible && kovPage.onShown) {
      const resume = kovPage.onShown;
      kovPage.onShown = null;
      resume();
    }
  } else if (data.type === 'input') {
    kovPage.events.push(data.event);
    if (kovPage.onInput) {
      kovPage.onInput();
    }
  }
};

Module['noInitialRun'] = true;
Module['instantiateWasm'] = function (imports, receive) {
  kovPage.instantiate = {imports: imports, receive: receive};
  kovPage.instantiateWhenReady();
  return {};
};
// The program is instantiated only once the page has asked for it to start ("start" brings its
// code): it runs as soon as it is ready.
Module['onRuntimeInitialized'] = function () {
  kovPage.runtimeReady = true;
  for (const text of kovPage.loadingLines.splice(0)) {
    postMessage({type: 'log', level: 'error', text: text});
  }
  Module['callMain']([]);
};
// The program's lines go to the page's console, where they belong to the page that shows it.
Module['print'] = function (text) {
  postMessage({type: 'log', level: 'log', text: text});
};
Module['printErr'] = function (text) {
  if (kovPage.aborted) {
    return;
  }
  if (!kovPage.runtimeReady) {
    kovPage.loadingLines.push(text);
    return;
  }
  postMessage({type: 'log', level: 'error', text: text});
};
Module['onAbort'] = kovPage.cannotLoad;
