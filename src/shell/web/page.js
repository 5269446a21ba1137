// The page around the program: the canvas and its events, the clipboard, the files kept in
// the browser's storage, the settings editor, the sheet chooser and the error dialog. The
// program (morv.js and morv.wasm) does everything else.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const frame = document.getElementById('frame');
  const linkField = document.getElementById('link');
  const note = document.getElementById('note');
  const settingsText = document.getElementById('settings-text');
  const dialog = document.getElementById('message');
  const graphics = canvas.getContext('2d');
  // Files of the program's folder kept in localStorage, each under this prefix and its path
  // in the folder, as one character per byte.
  const storagePrefix = 'MORV:';
  const folder = '/morv/';
  const ownSheets = 'Own/';
  let image = null;
  let started = false;
  let messages = [];

  function binaryOf(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    }
    return text;
  }
  function bytesOf(text) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 0xff;
    return bytes;
  }
  // Only the settings file and sheets of the user's own are ever restored: a stored name
  // cannot reach outside the folder.
  function keptPath(path) {
    return path === 'Setting.ini' || /^Own\/[A-Za-z0-9._-]{1,100}$/.test(path);
  }

  function showError(text) {
    messages.push(text);
    if (!dialog.open) showNextMessage();
  }
  function showNextMessage() {
    if (messages.length === 0) return;
    document.getElementById('message-text').textContent = messages.shift();
    if (typeof dialog.showModal === 'function') dialog.showModal();
    else dialog.setAttribute('open', '');
  }
  dialog.addEventListener('close', showNextMessage);

  function tell(text) {
    note.textContent = text;
    clearTimeout(tell.timer);
    tell.timer = setTimeout(() => { note.textContent = ''; }, 2000);
  }

  function writeClipboard(text) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(() => {});
    }
  }

  const Module = {
    preRun: [function () {
      const FS = Module.FS;
      FS.mkdir('/morv');
      FS.mkdir('/morv/Image');
      FS.mkdir('/morv/Own');
      for (let i = 0; i < localStorage.length; ++i) {
        const key = localStorage.key(i);
        if (!key.startsWith(storagePrefix)) continue;
        const path = key.slice(storagePrefix.length);
        if (keptPath(path)) FS.writeFile(folder + path, bytesOf(localStorage.getItem(key)));
      }
      FS.chdir(folder);
      // The default sheet is served beside the page.
      Module.addRunDependency('sheet');
      fetch('Image/NuboDefault.bmp')
        .then((answer) => (answer.ok ? answer.arrayBuffer() : null))
        .then((data) => { if (data) FS.writeFile(folder + 'Image/NuboDefault.bmp', new Uint8Array(data)); })
        .catch(() => {})
        .finally(() => Module.removeRunDependency('sheet'));
    }],
    onRuntimeInitialized: start,
    morvShowError: showError,
    morvWriteClipboard: writeClipboard,
    morvKeepFile(path) {
      try {
        localStorage.setItem(storagePrefix + path, binaryOf(Module.FS.readFile(folder + path)));
      } catch (error) {
        // Storage full or turned off: the file lives as long as the page.
      }
    },
    morvPutImage(pixels, width, height) {
      if (image === null || image.width !== width || image.height !== height) image = new ImageData(width, height);
      image.data.set(pixels);
      graphics.putImageData(image, 0, 0);
      if (window.morvFirstFrame === undefined) window.morvFirstFrame = performance.now();
    },
    morvOfferDownload(path) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(new Blob([Module.FS.readFile(path)]));
      link.download = path.slice(path.lastIndexOf('/') + 1);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      tell('Saved ' + link.download);
    },
    morvCanvasReady(width, height, minimumWidth) {
      canvas.width = width;
      canvas.height = height;
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      frame.style.maxWidth = width + 'px';
      frame.style.minWidth = Math.min(minimumWidth, width) + 'px';
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
  window.Module = Module;

  function call(name, result, types, values) {
    return Module.ccall(name, result, types, values);
  }

  function start() {
    started = true;
    call('MorvStart', 'number', ['string'], [location.href]);
    canvas.focus();
    window.requestAnimationFrame(tick);
  }
  function tick(time) {
    Module._MorvAnimationFrame(time);
    window.requestAnimationFrame(tick);
  }

  // Keys typed into the page's own fields and buttons are theirs.
  function forThePage(target) {
    return target instanceof HTMLElement && target !== canvas &&
      /^(INPUT|TEXTAREA|SELECT|BUTTON|A|SUMMARY)$/.test(target.tagName);
  }
  // What the browser would do with these keys (help, reload, scrolling) is stopped while the
  // canvas has the focus, as are the keys that MORV reads; shortcuts with Ctrl, Alt or Meta
  // stay the browser's.
  const browserKeys = new Set(['F1', 'F5', 'ArrowLeft', 'ArrowUp', 'ArrowRight', 'ArrowDown', 'Space']);

  function pasteFromClipboard() {
    const given = (text) => call('MorvPasteText', null, ['string'], [text]);
    if (navigator.clipboard && navigator.clipboard.readText) {
      navigator.clipboard.readText().then(given, () => Module._MorvPasteHeld());
    } else {
      Module._MorvPasteHeld();
    }
  }

  function copyLink() {
    const link = call('MorvLink', 'string', ['string'], [location.href]);
    if (!link) return;
    linkField.value = link;
    writeClipboard(link);
    tell('Link copied');
  }

  window.addEventListener('keydown', (event) => {
    if (!started || forThePage(event.target) || dialog.open) return;
    const key = call('MorvKeyDown', 'number', ['string', 'string'], [event.code, event.key]);
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    if (document.activeElement === canvas && plain && (key !== 0 || browserKeys.has(event.code))) {
      event.preventDefault();
    }
    if (event.repeat) return;
    if (key < 0) pasteFromClipboard();
    else if (key > 0 && plain && Module._MorvIsLinkKey(key)) copyLink();
  });
  window.addEventListener('keyup', (event) => {
    if (started) call('MorvKeyUp', null, ['string'], [event.code]);
  });
  document.addEventListener('paste', (event) => {
    if (!started || forThePage(event.target)) return;
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    event.preventDefault();
    call('MorvPasteText', null, ['string'], [text]);
  });

  function moveCursor(event) {
    if (!started) return;
    const box = canvas.getBoundingClientRect();
    const x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : -1;
    const y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : -1;
    Module._MorvCursor(Math.floor(x), Math.floor(y));
  }
  const buttonKey = (event) => (event.button === 0 ? 1 : event.button === 2 ? 2 : 0);
  canvas.addEventListener('pointerdown', (event) => {
    canvas.focus();
    moveCursor(event);
    const key = buttonKey(event);
    if (started && key !== 0) {
      Module._MorvButton(key, 1);
      canvas.setPointerCapture(event.pointerId);
    }
    event.preventDefault();
  });
  window.addEventListener('pointerup', (event) => {
    moveCursor(event);
    const key = buttonKey(event);
    if (started && key !== 0) Module._MorvButton(key, 0);
  });
  window.addEventListener('pointermove', moveCursor);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // Key-up events go elsewhere while the page is not in front: every key counts as up.
  function leaving() {
    if (!started) return;
    Module._MorvReleaseAll();
    Module._MorvSave();
  }
  window.addEventListener('blur', leaving);
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') leaving(); });
  window.addEventListener('pagehide', leaving);
  window.addEventListener('hashchange', () => { if (started) call('MorvPasteLink', 'number', ['string'], [location.href]); });

  document.getElementById('copy-link').addEventListener('click', copyLink);
  document.getElementById('settings').addEventListener('toggle', (event) => {
    if (event.target.open && started) settingsText.value = call('MorvSettingsText', 'string', [], []);
  });
  document.getElementById('settings-apply').addEventListener('click', () => {
    if (!started) return;
    call('MorvApplySettings', null, ['string'], [settingsText.value]);
    settingsText.value = call('MorvSettingsText', 'string', [], []);
    canvas.focus();
  });
  document.getElementById('sheet-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    if (!file || !started) return;
    file.arrayBuffer().then((data) => {
      const name = ownSheets + file.name.replace(/[^A-Za-z0-9._-]/g, '_').slice(-100);
      Module.FS.writeFile(folder + name, new Uint8Array(data));
      Module.morvKeepFile(name);
      call('MorvUseSheet', null, ['string'], [name.replace('/', '\\')]);
      settingsText.value = call('MorvSettingsText', 'string', [], []);
      canvas.focus();
    });
  });
  document.getElementById('sheet-default').addEventListener('click', () => {
    if (!started) return;
    call('MorvUseSheet', null, ['string'], ['Image\\NuboDefault.bmp']);
    settingsText.value = call('MorvSettingsText', 'string', [], []);
    canvas.focus();
  });

  // For the page's tests and benchmark.
  window.morv = {
    framesRun: () => Module._MorvFramesRun(),
    state: () => JSON.parse(call('MorvState', 'string', [], [])),
    timeFrames: (frames) => Module._MorvTimeFrames(frames),
  };
})();
