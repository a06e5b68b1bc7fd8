// The benchmark page (index.html?bench): the game started on the page's clock, brought to its
// play page, then the median cost of an idle frame (it draws nothing), a frame with one moving
// clip and a full redraw, at the window's size and devicePixelRatio. The figures go to
// window.quorvelBenchResult and the page.
'use strict';

window.quorvelBench = async function () {
  const params = new URLSearchParams(location.search);
  const frames = Number(params.get('frames') || 200);
  loadLibrary(false);
  await loadFonts();
  await loadArts(() => {});
  layout();
  const err = Module.ccall('qv_game_start', 'string', ['number', 'number', 'string', 'number'],
                           [canvas.width, canvas.height, '', 0]);
  if (err) throw new Error(err);
  $('splash').hidden = true;
  for (let t = 40; t <= 4400; t += 40) Module._qv_step(t);  // the loader, then the play page
  const median = xs => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const measure = (kind) => {
    const times = [];
    let painted = 0;
    for (let i = 0; i < frames + 10; ++i) {
      const t0 = performance.now();
      painted = Module.ccall('qv_bench_frame', 'number', ['number', 'string'], [kind, 'play_btn']);
      // Reading one pixel waits for the canvas to finish its drawing.
      canvas.getContext('2d').getImageData(0, 0, 1, 1);
      if (i >= 10) times.push(performance.now() - t0);
    }
    return {median_ms: +median(times).toFixed(3), painted};
  };
  const result = {
    canvas: [canvas.width, canvas.height],
    idle: measure(0),
    one_moving: measure(1),
    full_redraw: measure(2),
  };
  window.quorvelBenchResult = result;
  const pre = document.createElement('pre');
  pre.style.cssText = 'position:fixed;left:0;top:0;z-index:40;background:#000c;color:#fff;margin:0;padding:1em';
  pre.textContent = JSON.stringify(result, null, 1);
  document.body.appendChild(pre);
};
