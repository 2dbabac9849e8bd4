// The benchmarks' mark of a page's first canvas frame, run before the page's
// own scripts: the first draw into any 2D canvas, and when the frame that
// shows it is made (at once for a draw in an animation frame's callback,
// else at the next animation frame), from the navigation's start.  It sets
// window.__firstFrame to that time and calls window.__onFirstFrame with it
// where the benchmark set one; window.__draws counts the draws.
(function () {
  var P = CanvasRenderingContext2D.prototype, raf = window.requestAnimationFrame;
  var inFrame = false, seen = false;
  window.__draws = 0;
  window.requestAnimationFrame = function (f) {
    return raf.call(window, function (t) {
      inFrame = true;
      try {
        f(t);
      } finally {
        inFrame = false;
      }
    });
  };
  function shown() {
    var t = performance.now();
    window.__firstFrame = t;
    if (window.__onFirstFrame) window.__onFirstFrame(t);
  }
  ['putImageData', 'fillRect', 'drawImage'].forEach(function (name) {
    var f = P[name];
    P[name] = function () {
      window.__draws++;
      if (!seen) {
        seen = true;
        if (inFrame) shown();
        else raf.call(window, shown);
      }
      return f.apply(this, arguments);
    };
  });
})();
