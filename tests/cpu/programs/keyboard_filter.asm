; Installs its own keyboard interrupt handler as a player does (CLI, the vector written
; straight into the table, STI); the handler counts every scan code and chains to the BIOS
; handler it replaced by a far jump. The program reads two keys through INT 16h (which waits
; while the filter is installed), puts the old vector back through DOS (AH=25h), and prints
; the two characters and the number of scan codes the filter saw ("ab4"). Exits 0.
cpu 8086
org 0
        push cs
        pop ds
        xor ax, ax
        mov es, ax
        cli
        mov ax, [es:9*4]
        mov [old9], ax
        mov ax, [es:9*4+2]
        mov [old9+2], ax
        mov word [es:9*4], filter
        mov [es:9*4+2], cs
        sti
        mov ah, 00h
        int 16h
        mov [keys], al
        mov ah, 00h
        int 16h
        mov [keys+1], al
        push ds
        lds dx, [old9]
        mov ax, 2509h
        int 21h
        pop ds
        mov al, [count]
        add al, '0'
        mov [keys+2], al
        mov dx, keys
        mov ah, 09h
        int 21h
        mov ax, 4C00h
        int 21h

filter:
        inc byte [cs:count]
        jmp far [cs:old9]

old9:   dd 0
count:  db 0
keys:   db "???$"
