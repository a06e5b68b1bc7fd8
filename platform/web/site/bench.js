// The benchmark page (index.html?bench[&screen=room]): the game started on the page's clock,
// brought to its play page (or level 1's first room), then the median cost of an idle frame (it draws nothing), a frame with one moving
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
  let now = 0;
  const wait = ms => { for (const end = now + ms; now < end;) Module._qv_step(now += 40); };
  const tap = p => {
    const at = JSON.parse(Module.ccall('qv_tap_point', 'string',
        ['string', 'number', 'number', 'number', 'number'], [p, 0, 0, 0, 0]));
    if (at.error) throw new Error(at.error);
    Module._qv_pointer(1, at.x, at.y);
    Module._qv_pointer(0, at.x, at.y);
  };
  // ?screen=room: level 1's first room (the heaviest screen at hand); else the play page.
  const room = params.get('screen') === 'room';
  wait(4400);  // the loader, then the play page
  if (room) {
    tap('play_btn');
    tap('next_btns');
    wait(100);
    tap('L1');
    wait(500);
    tap('level.play_btn');
    wait(1000);
  }
  const mover = room ? 'level.RightBtn' : 'play_btn';
  const median = xs => xs.slice().sort((a, b) => a - b)[xs.length >> 1];
  const measure = (kind) => {
    const times = [];
    let painted = 0;
    for (let i = 0; i < frames + 10; ++i) {
      const t0 = performance.now();
      painted = Module.ccall('qv_bench_frame', 'number', ['number', 'string'], [kind, mover]);
      // Reading one pixel waits for the canvas to finish its drawing.
      canvas.getContext('2d').getImageData(0, 0, 1, 1);
      if (i >= 10) times.push(performance.now() - t0);
    }
    return {median_ms: +median(times).toFixed(3), painted};
  };
  const result = {
    screen: room ? 'level 1, room 1' : 'play page',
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
