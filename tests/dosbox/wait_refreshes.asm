; WAIT.COM: waits for 140 retrace starts (two seconds at 70 Hz), so that a test can start
; DOSBox's video capture before the program under test begins.
cpu 8086
org 0x100
        mov     cx, 140
        mov     dx, 0x03DA
.frame:
        in      al, dx
        test    al, 0x08
        jnz     .frame
.wait:
        in      al, dx
        test    al, 0x08
        jz      .wait
        loop    .frame
        mov     ax, 0x4C00
        int     0x21
