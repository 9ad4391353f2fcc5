// The maker's page: the visitor's choices in, the picture and its downloads
// out. All the work happens in a worker (worker.js), so that this thread
// only ever draws what comes back and never stalls, whatever the photo.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const base = new URL('.', document.currentScript.src).href;
  const worker = new Worker(base + 'worker.js');
  // Progress shows for work that takes longer than this.
  const progressafter = 500;
  let progresstimer = 0, current = null, links = [];

  function busy(on) {
    clearTimeout(progresstimer);
    if (on) progresstimer = setTimeout(() => { $('progress').hidden = false; }, progressafter);
    else $('progress').hidden = true;
  }
  function say(reason) {
    $('reason').textContent = reason;
    $('reason').hidden = !reason;
  }
  function link(blob) {
    const url = URL.createObjectURL(blob);
    links.push(url);
    return url;
  }
  // A download the browser saves at once, from bytes already here.
  function save(blob, name) {
    const a = document.createElement('a');
    a.href = link(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
  }

  function make() {
    const file = $('file').files[0];
    if (!file) return;
    current = file;
    say('');
    $('made').hidden = true;
    links.forEach((url) => URL.revokeObjectURL(url));
    links = [];
    busy(true);
    worker.postMessage({kind: 'make', file, name: file.name, dither: $('dither').checked, format: $('format').value,
                        font: $('font').value, row: $('row').value.trim()});
  }

  const names = {folder: 'af-zirud-page.zip', single: 'af-zirud.html', windows: 'af-zirud-windows.zip'};
  worker.onmessage = ({data}) => {
    if (data.kind === 'fonts') {
      for (const line of data.fonts.split('\n').filter(Boolean)) {
        const [name, description] = line.split('\t');
        $('font').append(new Option(`${name}: ${description}`, name));
      }
    } else if (data.kind === 'made') {
      busy(false);
      $('preview').getContext('2d').putImageData(new ImageData(data.screen, 640, 480), 0, 0);
      $('notes').textContent = data.notes;
      $('picture').href = link(new Blob([data.picture], {type: 'application/octet-stream'}));
      $('ready').textContent = '';
      $('made').hidden = false;
      $('made').dataset.heap = data.heap;
    } else if (data.kind === 'download') {
      busy(false);
      save(data.blob, names[data.what]);
      $('ready').textContent = `${names[data.what]} is ready.`;
    } else if (data.kind === 'failed') {
      busy(false);
      say(`${data.what === 'make' && current ? current.name + ': ' : ''}${data.why}`);
    }
  };
  worker.onerror = (event) => {
    busy(false);
    say(`The maker stopped: ${event.message || 'its worker failed'}`);
  };

  for (const what of ['folder', 'single', 'windows']) {
    $(what).addEventListener('click', () => {
      busy(true);
      $('ready').textContent = '';
      worker.postMessage({kind: what, title: $('title').value.trim()});
    });
  }
  $('file').addEventListener('change', make);
  for (const id of ['dither', 'format', 'font', 'row']) $(id).addEventListener('change', make);
  $('choose').addEventListener('submit', (event) => event.preventDefault());
  const drop = $('drop');
  drop.addEventListener('dragover', (event) => {
    event.preventDefault();
    drop.classList.add('over');
  });
  drop.addEventListener('dragleave', () => drop.classList.remove('over'));
  drop.addEventListener('drop', (event) => {
    event.preventDefault();
    drop.classList.remove('over');
    if (event.dataTransfer.files.length === 0) return;
    $('file').files = event.dataTransfer.files;
    make();
  });
  worker.postMessage({kind: 'fonts'});
  // The Windows program's zip, where the site carries it beside the maker.
  fetch(base + 'af-zirud-windows.zip', {method: 'HEAD'}).then((r) => { $('windows-item').hidden = !r.ok; }, () => {});
})();
