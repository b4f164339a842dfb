# The bouncing ball: one bounce a second across the meadow and back (the ball's left edge x and top
# edge y as ffmpeg overlay expressions of t), with a "boing" each time it lands.
set(VIDEO_SECONDS 4)
set(VIDEO_SIZE 640x360)
set(VIDEO_X "272+200*sin(t*PI/2)")
set(VIDEO_Y "226-170*abs(sin(t*PI))")
set(VIDEO_SOUND "0.35*sin(2*PI*t*(180+260*exp(-8*mod(t,1))))*exp(-5*mod(t,1))")
