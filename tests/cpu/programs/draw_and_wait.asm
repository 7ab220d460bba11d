; Fills the mode 13h screen with colour 4, waits for a key through INT 16h, goes back to
; text mode and exits with the key's character as its code.
cpu 8086
org 0
        mov ax, 0013h
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di
        mov al, 4
        mov cx, 64000
        cld
        rep stosb
        mov ah, 00h
        int 16h
        push ax
        mov ax, 0003h
        int 10h
        pop ax
        mov ah, 4Ch
        int 21h
