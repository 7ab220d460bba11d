; Two writes to port 80h (nothing answers there) around a loop of 1,000 LOOP instructions:
; between them the clock must move by exactly 1,002 instructions and one port access.
cpu 8086
org 0
        out 80h, al
        mov cx, 1000
.spin:  loop .spin
        out 80h, al
        mov ax, 4C00h
        int 21h
