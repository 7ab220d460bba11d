; A player's frame loop, for timing the 8086: mode 13h, then every refresh a retrace wait
; on port 3DAh, 8,000 pixels drawn one instruction group at a time, a 16,000-byte buffer
; shifted by a byte and copied to the screen (REP MOVSB, REP MOVSW), the 256 DAC entries
; streamed through ports 3C8h/3C9h, and a look at the keyboard; a key ends it (exit 0).
cpu 8086
org 0
        mov ax, 0013h
        int 10h
        push cs
        pop ds
        mov ax, 0A000h
        mov es, ax
        xor bx, bx               ; the frame count: where this frame draws and its colours
frame:
        mov dx, 3DAh
.retrace_end:
        in al, dx
        test al, 8
        jnz .retrace_end
.retrace_start:
        in al, dx
        test al, 8
        jz .retrace_start
        ; 8,000 pixels from the frame's own place on.
        mov di, bx
        mov al, bl
        mov cx, 8000
.pixel: mov [es:di], al
        inc di
        inc al
        loop .pixel
        ; The scroll buffer at 2000:0000 one byte to the left, then onto the screen's
        ; lower half.
        push es
        push ds
        mov ax, 2000h
        mov ds, ax
        mov es, ax
        mov si, 1
        xor di, di
        mov cx, 16000
        rep movsb
        mov ax, 0A000h
        mov es, ax
        xor si, si
        mov di, 32000
        mov cx, 8000
        rep movsw
        pop ds
        pop es
        ; The whole DAC, each component the frame count plus the entry.
        mov dx, 3C8h
        xor al, al
        out dx, al
        inc dx
        mov cx, 256
        mov ah, bl
.entry: mov al, ah
        and al, 3Fh
        out dx, al
        out dx, al
        out dx, al
        inc ah
        loop .entry
        inc bx
        mov ah, 01h
        int 16h
        jz frame
        mov ah, 00h
        int 16h
        mov ax, 0003h
        int 10h
        mov ax, 4C00h
        int 21h
