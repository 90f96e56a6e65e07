// The page's side of the audio device (linked into the browser build).
mergeInto(LibraryManager.library, {
  // SDL's Web Audio driver calls these two helpers from its own JavaScript.
  deepstation_resume_audio_on_gestures__deps: ['$autoResumeAudioContext', '$dynCall'],
  // Browsers start an AudioContext suspended until the page gets a user gesture. SDL
  // resumes it on touchstart, mousedown or keydown, but a touchstart does not count as
  // one and SDL's touch handling suppresses the mouse events a tap would bring, so the
  // gestures that do count resume it too.
  deepstation_resume_audio_on_gestures: function () {
    var resume = function () {
      var ctx = Module['SDL2'] && Module['SDL2'].audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume();
    };
    ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
      document.addEventListener(type, resume, true);
    });
  },
});
