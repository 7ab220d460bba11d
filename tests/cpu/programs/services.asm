; The BIOS and DOS services and the ports a player uses, each checked; a letter for every
; check, upper case when it passed: "ABCDEFGHI".
cpu 8086
org 0
        push cs
        pop ds
        ; A: INT 10h AH=00h sets mode 13h, AH=0Fh reads it back.
        mov ax, 0013h
        int 10h
        mov ah, 0Fh
        int 10h
        cmp al, 13h
        call report
        ; B: INT 10h AX=1010h sets DAC entry 5; AX=1017h reads it back into a table.
        mov ax, 1010h
        mov bx, 5
        mov dh, 11
        mov ch, 22
        mov cl, 33
        int 10h
        push ds
        pop es
        mov ax, 1017h
        mov bx, 5
        mov cx, 1
        mov dx, dac
        int 10h
        cmp word [dac], 22 << 8 | 11
        call report
        ; C: the DAC through its ports: entry 6 written at 3C8h/3C9h, read at 3C7h/3C9h.
        mov dx, 3C8h
        mov al, 6
        out dx, al
        inc dx
        mov al, 40
        out dx, al
        out dx, al
        out dx, al
        mov dx, 3C7h
        mov al, 6
        out dx, al
        mov dx, 3C9h
        in al, dx
        cmp al, 40
        call report
        ; D: video memory: a byte written at A000:1234h reads back.
        mov ax, 0A000h
        mov es, ax
        mov byte [es:1234h], 77h
        cmp byte [es:1234h], 77h
        call report
        ; E: INT 16h AH=01h with no key waiting: ZF set.
        mov ah, 01h
        int 16h
        call report
        ; F: INT 1Ah AH=00h: the ticks go up while the program waits for three retraces.
        mov ah, 00h
        int 1Ah
        mov [ticks], dx
        mov cx, 30
.wait:  mov dx, 3DAh
.off:   in al, dx
        test al, 8
        jnz .off
.on:    in al, dx
        test al, 8
        jz .on
        loop .wait
        mov ah, 00h
        int 1Ah
        mov bl, 1
        cmp dx, [ticks]
        jbe .f
        mov bl, 0
.f:     cmp bl, 0          ; ZF set when the ticks went up
        call report
        ; G: DOS AH=35h gives vector 10h, which leads into the BIOS segment.
        mov ax, 3510h
        int 21h
        mov ax, es
        cmp ax, 0F000h
        call report
        ; H: DOS AH=30h: a version of 2 or later.
        mov ah, 30h
        int 21h
        mov bl, 1
        cmp al, 2
        jb .h
        mov bl, 0
.h:     cmp bl, 0
        call report
        ; I: the video ROM's signature at C000:0000 on a VGA.
        mov ax, 0C000h
        mov es, ax
        cmp word [es:0], 0AA55h
        call report
        mov byte [di], '$'
        mov dx, result
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

; Appends the next letter: upper case when ZF is set.
report:
        mov di, [next]
        mov al, [letter]
        jz .pass
        or al, 20h
.pass:  mov [di], al
        inc word [next]
        inc byte [letter]
        mov di, [next]
        ret

letter: db 'A'
next:   dw result
dac:    db 0, 0, 0
ticks:  dw 0
result: times 16 db 0
