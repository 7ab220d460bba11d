; Mode 13h, then ten times: wait for a retrace to start (the retrace in progress first, as
; a player does) by polling port 3DAh, and put one pixel of colour 1 at A000:n. Exits 0.
cpu 8086
org 0
        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        mov cx, 10
        mov dx, 3DAh
frame:
.in_retrace:
        in al, dx
        test al, 08h
        jnz .in_retrace
.before_retrace:
        in al, dx
        test al, 08h
        jz .before_retrace
        mov byte [es:di], 1
        inc di
        loop frame
        mov ax, 4C00h
        int 21h
